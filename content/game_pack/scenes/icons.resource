<!-- The hover popup of the achievements screen: a frame sized to its texts, the icon of the
     achievement ("?" when locked), its caption and its description. -->
<scene>
  <resource name="icons" type="resource_scene">
    <frame name="frame" marker="frame" model="menu.frame" left="6" right="6" top="6" bottom="6" alignment="lt" offset_x="18" offset_y="-18" local="1 0 0  0 1 0  0 0 1  0 0 8"/>
    <object name="icons" marker="icons" local="1 0 0  0 1 0  0 0 1  38 -38 -2">
      <geometry name="movie_watcher" model="achievements.icon_small" color="0.95 0.75 0.2 1"/>
      <geometry name="cinephile" model="achievements.icon_small" color="0.9 0.4 0.3 1"/>
      <geometry name="first_search" model="achievements.icon_small" color="0.35 0.7 0.95 1"/>
      <geometry name="skull_finder" model="achievements.icon_small" color="0.85 0.85 0.8 1"/>
      <geometry name="gambler" model="achievements.icon_small" color="0.6 0.35 0.85 1"/>
      <geometry name="about_watched" model="achievements.icon_small" color="0.4 0.85 0.5 1"/>
      <geometry name="?" model="achievements.icon_small" color="0.35 0.35 0.38 1"/>
    </object>
    <text name="caption" marker="caption" model="achievements.line" font_id="16" alignment="lc" text_color="1 0.9 0.5 1" local="1 0 0  0 1 0  0 0 1  226 -22 -3"/>
    <text name="text" marker="text" model="achievements.line" font_id="16" alignment="lc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  226 -48 -3"/>
  </resource>
</scene>
