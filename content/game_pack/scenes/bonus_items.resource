<!-- The notice of a found skull or bonus item: the skull's icon and text (a bonus item keeps the
     golden icon and its own line) and the button that opens the skulls room (marker "skulls"). -->
<scene>
  <resource name="bonus_items" type="resource_scene">
    <object name="life" motion="achievements.popup_life" local="1 0 0  0 1 0  0 0 1  260 600 -60">
      <geometry name="panel" model="achievements.popup" color="0.25 0.17 0.1 0.94" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <object name="icons" marker="icons" local="1 0 0  0 1 0  0 0 1  -165 0 -2">
        <geometry name="skull_1" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_2" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_3" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_4" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_5" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_6" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_7" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_8" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_9" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_10" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_11" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_12" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_13" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_14" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_15" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_16" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_17" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_18" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_19" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_20" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_21" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_22" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_23" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_24" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_25" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="skull_26" model="achievements.skull" color="0.92 0.9 0.8 1" visible="false"/>
        <geometry name="bonus" model="achievements.skull" color="0.95 0.75 0.2 1"/>
      </object>
      <text name="label" marker="text" model="achievements.line_wide" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="skulls\found\bonus" local="1 0 0  0 1 0  0 0 1  55 18 -3"/>
      <button name="room" marker="skulls" model="menu.button" local="1 0 0  0 1 0  0 0 1  80 -28 -3">
        <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="skulls\misc\open_room" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </object>
  </resource>
</scene>
