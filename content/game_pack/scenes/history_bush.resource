<!-- The history window: a bush whose flowers are the story pieces (hidden until unlocked, a bud
     until read, then a blossom); a click on one opens its text. -->
<scene>
  <resource name="history_bush" type="resource_scene">
    <geometry name="backdrop" model="achievements.screen" color="0.08 0.14 0.1 1" local="1 0 0  0 1 0  0 0 1  512 384 -150"/>
    <text name="title" model="achievements.title_area" font_id="24" alignment="cc" text_color="1 0.95 0.7 1" text_id="achivements\misc\history_title" local="1 0 0  0 1 0  0 0 1  512 715 -190"/>
    <geometry name="stem" model="achievements.stem" color="0.3 0.55 0.25 1" local="1 0 0  0 1 0  0 0 1  512 380 -160"/>
    <button name="flower_1" model="achievements.flower" motion="achievements.bloom" local="1 0 0  0 1 0  0 0 1  300 560 -170"/>
    <button name="flower_2" model="achievements.flower" motion="achievements.bloom" local="1 0 0  0 1 0  0 0 1  700 520 -170"/>
    <button name="flower_3" model="achievements.flower" motion="achievements.bloom" local="1 0 0  0 1 0  0 0 1  380 330 -170"/>
    <button name="flower_4" model="achievements.flower" motion="achievements.bloom" local="1 0 0  0 1 0  0 0 1  640 300 -170"/>
    <text name="hint" model="achievements.status_area" font_id="16" alignment="cc" text_color="0.8 0.9 0.8 1" text_id="achivements\misc\history_hint" local="1 0 0  0 1 0  0 0 1  512 150 -190"/>
    <button name="exit" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  824 90 -190">
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\exit" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
