<!-- A story piece opened from the history window: its text on a page and a button that closes it. -->
<scene>
  <resource name="history_flower" type="resource_scene">
    <geometry name="page" model="achievements.page" motion="achievements.page_fade" color="0.95 0.9 0.78 1" local="1 0 0  0 1 0  0 0 1  512 384 -300">
      <text name="words" marker="flower_text" model="achievements.page_text" font_id="24" alignment="cc" text_color="0.25 0.15 0.1 1" local="1 0 0  0 1 0  0 0 1  0 40 -3"/>
      <button name="close" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  0 -170 -3">
        <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\close" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </geometry>
  </resource>
</scene>
