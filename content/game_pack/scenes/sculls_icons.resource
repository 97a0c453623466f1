<!-- The hover popup of the skulls room: a frame sized to its texts, the skull's icon ("?" when
     missing), its caption, and its description with "press" or the "find" hint. -->
<scene>
  <resource name="sculls_icons" type="resource_scene">
    <frame name="frame" marker="frame" model="menu.frame" left="6" right="6" top="6" bottom="6" alignment="lt" local="1 0 0  0 1 0  0 0 1  0 0 8"/>
    <object name="icons" marker="icons" local="1 0 0  0 1 0  0 0 1  34 -34 -2">
      <geometry name="skull_1" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_2" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_3" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_4" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_5" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_6" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_7" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_8" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_9" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_10" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_11" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_12" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_13" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_14" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_15" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_16" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_17" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_18" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_19" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_20" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_21" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_22" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_23" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_24" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_25" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="skull_26" model="achievements.skull_small" color="0.92 0.9 0.8 1"/>
      <geometry name="?" model="achievements.skull_small" color="0.3 0.27 0.25 1"/>
    </object>
    <text name="caption" marker="caption" model="achievements.line" font_id="16" alignment="lc" text_color="1 0.9 0.6 1" local="1 0 0  0 1 0  0 0 1  220 -20 -3"/>
    <text name="text" marker="text" model="achievements.line" font_id="16" alignment="lc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  70 -46 -3"/>
    <text name="press" marker="press" model="achievements.line" font_id="16" alignment="lc" text_color="0.7 0.9 0.7 1" text_id="skulls\misc\press" local="1 0 0  0 1 0  0 0 1  220 -80 -3"/>
    <text name="find" marker="find" model="achievements.line" font_id="16" alignment="lc" text_color="0.9 0.7 0.6 1" text_id="skulls\misc\find" local="1 0 0  0 1 0  0 0 1  220 -48 -3"/>
  </resource>
</scene>
