<!-- The hover popup of the achievements screen: a frame sized to its texts, the icon of the
     achievement ("?" when locked), its caption and its description. -->
<scene>
  <resource name="icons" type="resource_scene">
    <frame name="frame" marker="frame" model="menu.frame" left="6" right="6" top="6" bottom="6" alignment="lt" offset_x="18" offset_y="-18" local="1 0 0  0 1 0  0 0 1  0 0 8"/>
    <object name="icons" marker="icons" local="1 0 0  0 1 0  0 0 1  38 -38 -2">
      <geometry name="movie_watcher" model="achievements.medal_small_movie_watcher" color="1 1 1 1"/>
      <geometry name="cinephile" model="achievements.medal_small_cinephile" color="1 1 1 1"/>
      <geometry name="first_search" model="achievements.medal_small_first_search" color="1 1 1 1"/>
      <geometry name="skull_finder" model="achievements.medal_small_skull_finder" color="1 1 1 1"/>
      <geometry name="gambler" model="achievements.medal_small_gambler" color="1 1 1 1"/>
      <geometry name="about_watched" model="achievements.medal_small_about_watched" color="1 1 1 1"/>
      <geometry name="?" model="achievements.medal_small_unknown" color="1 1 1 1"/>
    </object>
    <text name="caption" marker="caption" model="achievements.line" font_id="16" alignment="lc" text_color="1 0.9 0.5 1" local="1 0 0  0 1 0  0 0 1  226 -22 -3"/>
    <text name="text" marker="text" model="achievements.line" font_id="16" alignment="lc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  76 -48 -3"/>
  </resource>
</scene>
