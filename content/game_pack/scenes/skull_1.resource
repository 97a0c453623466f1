<!-- The page of skull 1, opened from the skulls room: its picture, its story and the Back button. -->
<scene>
  <resource name="skull_1" type="resource_scene">
    <geometry name="page" model="achievements.page" motion="achievements.page_fade" color="0.9 0.86 0.75 1" local="1 0 0  0 1 0  0 0 1  512 384 -100">
      <text name="title" model="achievements.page_text" font_id="24" alignment="cc" text_color="0.3 0.15 0.1 1" text_id="skulls\caption\skull_1" local="1 0 0  0 1 0  0 0 1  0 180 -3"/>
      <geometry name="picture" model="achievements.flower" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 60 -3"/>
      <text name="words" model="achievements.page_text" font_id="16" alignment="cc" text_color="0.25 0.15 0.1 1" text_id="skulls\page\skull_1" local="1 0 0  0 1 0  0 0 1  0 -50 -3"/>
      <button name="back" marker="back" model="menu.button" local="1 0 0  0 1 0  0 0 1  0 -170 -3">
        <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\back" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </geometry>
  </resource>
</scene>
