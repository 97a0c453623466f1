<!-- The island minigame "mgame_l04": warships sail in from the four corners towards the island. A
     click on one of the two towers switches it on (the other goes off); a ship that crosses the lit
     spot of the tower that is on sinks. A ship that reaches the shore breaks one of the three hearts,
     and the last heart broken starts the wave again. The ships are scenes of their own
     (mg04island_ship_ne, _se, _nw, _sw). Every part has a sort key of 1 or more, so the island covers
     the location it is opened over. -->
<scene>
  <resource name="mgame_l04" type="resource_scene">
    <geometry sort="1" name="board" model="minigames.board" color="0.1 0.3 0.55 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <geometry sort="1" name="beach" model="island.beach" color="0.85 0.75 0.5 1" local="1 0 0  0 1 0  0 0 1  512 384 96"/>
    <geometry sort="1" name="island" model="island.island" color="0.3 0.55 0.25 1" local="1 0 0  0 1 0  0 0 1  512 384 92"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\island\title" sort="2" local="1 0 0  0 1 0  0 0 1  512 735 10"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\island\rule" sort="2" local="1 0 0  0 1 0  0 0 1  512 700 10"/>
    <text name="count" model="island.count_area" font_id="16" alignment="cr" text_color="1 1 1 1"
          text_id="minigame\island\count" sort="2" local="1 0 0  0 1 0  0 0 1  440 662 10"/>
    <text name="text" model="island.number_area" font_id="24" alignment="cl" text_color="1 1 0.6 1"
          text="0" sort="2" local="1 0 0  0 1 0  0 0 1  585 662 10"/>
    <geometry sort="1" name="tower_1" model="island.tower" collision="island.tower_hit" color="0.6 0.6 0.65 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  600 440 50">
      <geometry sort="1" name="lamp" model="island.lamp" motion="island.lamp" color="0.35 0.12 0.1 1" local="1 0 0  0 1 0  0 0 1  0 50 -2"/>
      <object sort="1" name="hitbox" local="1 0 0  0 1 0  0 0 1  335 179 -20">
        <geometry sort="1" name="ring" model="island.spot" motion="island.spot_glow" color="1 1 1 0.15" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry sort="1" name="core" model="island.spot_core" color="1 1 0.8 0.6" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      </object>
    </geometry>
    <geometry sort="1" name="tower_2" model="island.tower" collision="island.tower_hit" color="0.6 0.6 0.65 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  424 328 50">
      <geometry sort="1" name="lamp" model="island.lamp" motion="island.lamp" color="0.35 0.12 0.1 1" local="1 0 0  0 1 0  0 0 1  0 50 -2"/>
      <object sort="1" name="hitbox" local="1 0 0  0 1 0  0 0 1  -274 -143 -20">
        <geometry sort="1" name="ring" model="island.spot" motion="island.spot_glow" color="1 1 1 0.15" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry sort="1" name="core" model="island.spot_core" color="1 1 0.8 0.6" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      </object>
    </geometry>
    <geometry sort="1" name="heart_1" model="island.heart" motion="island.heart" color="0.9 0.15 0.2 1" local="1 0 0  0 1 0  0 0 1  462 400 40"/>
    <geometry sort="1" name="heart_2" model="island.heart" motion="island.heart" color="0.9 0.15 0.2 1" local="1 0 0  0 1 0  0 0 1  512 400 40"/>
    <geometry sort="1" name="heart_3" model="island.heart" motion="island.heart" color="0.9 0.15 0.2 1" local="1 0 0  0 1 0  0 0 1  562 400 40"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\island\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\island\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\island\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\island\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\island\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
    <geometry name="lost" model="minigames.banner" motion="island.defeat_slide" color="0.55 0.15 0.15 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="lost_text" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="island.defeat_slide" text_id="minigame\island\lost" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
