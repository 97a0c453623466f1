<!-- The popup of an earned achievement: its icon, the unlock title, the achievement's caption and a
     hint; the whole panel (marker "achievement") opens the achievements screen when clicked. -->
<scene>
  <resource name="achievement_get" type="resource_scene">
    <object name="life" motion="achievements.popup_life" local="1 0 0  0 1 0  0 0 1  760 600 -60">
      <geometry name="panel" model="achievements.popup" color="0.16 0.12 0.28 0.94" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <object name="icons" marker="icons" local="1 0 0  0 1 0  0 0 1  -165 0 -2">
          <geometry name="movie_watcher" model="achievements.medal_movie_watcher" color="1 1 1 1"/>
          <geometry name="cinephile" model="achievements.medal_cinephile" color="1 1 1 1"/>
          <geometry name="first_search" model="achievements.medal_first_search" color="1 1 1 1"/>
          <geometry name="skull_finder" model="achievements.medal_skull_finder" color="1 1 1 1"/>
          <geometry name="gambler" model="achievements.medal_gambler" color="1 1 1 1"/>
          <geometry name="about_watched" model="achievements.medal_about_watched" color="1 1 1 1"/>
        </object>
      <text name="caption" marker="caption" model="achievements.line_wide" font_id="24" alignment="lc" text_color="1 0.9 0.5 1" local="1 0 0  0 1 0  0 0 1  55 28 -3"/>
      <text name="text" marker="text" model="achievements.line" font_id="16" alignment="lc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  55 -8 -3"/>
      <text name="hint" model="achievements.line" font_id="16" alignment="lc" text_color="0.7 0.7 0.9 1" text_id="achivements\misc\click_hint" local="1 0 0  0 1 0  0 0 1  55 -36 -3"/>
      <button name="area" marker="achievement" model="achievements.popup" color="1 1 1 0" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </object>
  </resource>
</scene>
