<!-- The bridge minigame "mgame_l23": eight coloured pieces start on the row of places below; each
     belongs on the target of its colour in the row above. A drop on an occupied target swaps the two
     (for a piece taken from a target); a drop away from the targets sends the piece back. "Hint"
     flashes the light. -->
<scene>
  <resource name="mgame_l23" type="resource_scene">
    <geometry name="background" model="minigames.board" color="0.1 0.14 0.2 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\bridge\title" local="1 0 0  0 1 0  0 0 1  512 735 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\bridge\rule" local="1 0 0  0 1 0  0 0 1  512 695 10" sort="1"/>
    <geometry name="place_1" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  120 170 80" sort="1"/>
    <geometry name="place_2" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  232 170 80" sort="1"/>
    <geometry name="place_3" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  344 170 80" sort="1"/>
    <geometry name="place_4" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  456 170 80" sort="1"/>
    <geometry name="place_5" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  568 170 80" sort="1"/>
    <geometry name="place_6" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  680 170 80" sort="1"/>
    <geometry name="place_7" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  792 170 80" sort="1"/>
    <geometry name="place_8" model="minigames_two.place" color="0.3 0.32 0.36 1" local="1 0 0  0 1 0  0 0 1  904 170 80" sort="1"/>
    <geometry name="red_place" model="minigames_two.place" color="0.47 0.11 0.11 1" local="1 0 0  0 1 0  0 0 1  120 470 80" sort="1"/>
    <geometry name="yellow_place" model="minigames_two.place" color="0.52 0.47 0.11 1" local="1 0 0  0 1 0  0 0 1  232 470 80" sort="1"/>
    <geometry name="white_place" model="minigames_two.place" color="0.52 0.52 0.52 1" local="1 0 0  0 1 0  0 0 1  344 470 80" sort="1"/>
    <geometry name="blue_place" model="minigames_two.place" color="0.11 0.19 0.50 1" local="1 0 0  0 1 0  0 0 1  456 470 80" sort="1"/>
    <geometry name="green_place" model="minigames_two.place" color="0.11 0.39 0.17 1" local="1 0 0  0 1 0  0 0 1  568 470 80" sort="1"/>
    <geometry name="brown_place" model="minigames_two.place" color="0.28 0.17 0.08 1" local="1 0 0  0 1 0  0 0 1  680 470 80" sort="1"/>
    <geometry name="orange_place" model="minigames_two.place" color="0.52 0.30 0.08 1" local="1 0 0  0 1 0  0 0 1  792 470 80" sort="1"/>
    <geometry name="gray_place" model="minigames_two.place" color="0.30 0.30 0.30 1" local="1 0 0  0 1 0  0 0 1  904 470 80" sort="1"/>
    <geometry name="red" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.85 0.2 0.2 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  120 170 50"/>
    <geometry name="yellow" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.95 0.85 0.2 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  232 170 50"/>
    <geometry name="white" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.95 0.95 0.95 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  344 170 50"/>
    <geometry name="blue" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.2 0.35 0.9 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  456 170 50"/>
    <geometry name="green" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.2 0.7 0.3 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  568 170 50"/>
    <geometry name="brown" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.5 0.3 0.15 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  680 170 50"/>
    <geometry name="orange" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.95 0.55 0.15 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  792 170 50"/>
    <geometry name="gray" model="minigames_two.piece" collision="minigames_two.piece_hit" color="0.55 0.55 0.55 1" cursor="cursor" sort="2"
              local="1 0 0  0 1 0  0 0 1  904 170 50"/>
    <geometry name="lamp" marker="light" model="minigames_two.light" motion="minigames_two.light_flash" color="1 0.9 0.4 1"
              local="1 0 0  0 1 0  0 0 1  512 570 60" sort="1"/>
    <text name="targets_label" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.9 0.9 1 1"
          text_id="minigame\bridge\targets" local="1 0 0  0 1 0  0 0 1  512 620 10" sort="1"/>
    <text name="places_label" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.9 0.9 1 1"
          text_id="minigame\bridge\places" local="1 0 0  0 1 0  0 0 1  512 240 10" sort="1"/>
    <button name="hint_button" marker="hint" model="minigames_two.small_button" collision="minigames_two.button_hit"
            color="0.45 0.4 0.15 1" sort="5" local="1 0 0  0 1 0  0 0 1  790 735 20"/>
    <text name="hint_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\bridge\hint" sort="6" local="1 0 0  0 1 0  0 0 1  790 735 10"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 735 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\bridge\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 735 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\bridge\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\bridge\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\bridge\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\bridge\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
