<!-- The second sample location, "loc_yard": a well (the wrong place for the key), a bird that hops on
     a timer, the minigames' way in (the standing stones, the two board tables, the four labelled stones
     and the jetty of the boat), hidden skulls and a bonus coin, the hatch down to the search rooms, and
     the gate back to the hall. -->
<scene>
  <resource name="loc_yard" type="resource_scene">
    <geometry name="background" model="locations.hedge" color="0.3 0.45 0.25 1"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <geometry name="floor" model="locations.ground" color="0.45 0.4 0.3 1"
              local="1 0 0  0 1 0  0 0 1  512 100 90"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The yard" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="The bird hops every few seconds. The gate on the left leads back to the hall."
          local="1 0 0  0 1 0  0 0 1  512 684 10"/>
    <geometry name="well" model="locations.well" collision="locations.well_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  600 230 50"/>
    <geometry name="bird" model="locations.bird" collision="locations.bird_hit" motion="locations.bird_hop"
              color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  300 420 50"/>
    <geometry name="stones" model="locations.stones" collision="locations.lamp_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  250 250 50"/>
    <geometry name="board_units" model="boards.yard_table" collision="boards.yard_table_hit" color="0.6 0.3 0.25 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  700 520 50"/>
    <geometry name="board_traverse" model="boards.yard_table" collision="boards.yard_table_hit" color="0.3 0.4 0.65 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  850 520 50"/>
    <!-- The sea chart on the wall opens the island minigame. -->
    <geometry name="sea_chart" model="locations.chart" collision="locations.picture_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  700 400 50"/>
    <geometry name="statue" model="locations.statue" collision="locations.lamp_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  480 470 50"/>
    <geometry name="gate" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_left" local="1 0 0  0 1 0  0 0 1  80 290 50"/>
    <geometry name="hatch" model="locations.hatch" collision="locations.latch_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  870 230 50"/>
    <!-- The jetty opens the boat minigame. -->
    <geometry name="jetty" model="locations.jetty" collision="locations.latch_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  180 520 50"/>
    <!-- Hidden skulls and a bonus item (the golden one): the scripts record them. -->
    <geometry name="skull_19" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  970 400 45"/>
    <geometry name="skull_20" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  160 150 45"/>
    <geometry name="skull_25" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  330 520 45"/>
    <geometry name="bonus_coin" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.95 0.75 0.2 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  420 150 45"/>
    <!-- Four more minigames, each opened by a marker stone with its name under it. The names keep
         the yard's sort key and lie just in front of the stones, so a minigame or a popup opened
         over the yard covers them. -->
    <geometry name="mg_shuffle" model="locations.close_button" collision="locations.button_hit" color="0.9 0.75 0.3 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  420 610 50"/>
    <text name="mg_shuffle_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Shuffle" local="1 0 0  0 1 0  0 0 1  420 565 45"/>
    <geometry name="mg_bridge" model="locations.close_button" collision="locations.button_hit" color="0.4 0.6 0.95 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  530 610 50"/>
    <text name="mg_bridge_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Bridge" local="1 0 0  0 1 0  0 0 1  530 565 45"/>
    <geometry name="mg_hook" model="locations.close_button" collision="locations.button_hit" color="0.6 0.85 0.5 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  640 610 50"/>
    <text name="mg_hook_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Hook" local="1 0 0  0 1 0  0 0 1  640 565 45"/>
    <geometry name="mg_swap" model="locations.close_button" collision="locations.button_hit" color="0.85 0.45 0.8 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  750 610 50"/>
    <text name="mg_swap_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Swap" local="1 0 0  0 1 0  0 0 1  750 565 45"/>
  </resource>
</scene>
