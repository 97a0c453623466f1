<!-- The objective swap minigame "mgame_l22": five places down a column, each wanting the tile
     whose colour stands beside it. Click a tile, then a tile next to it above or below: the two change
     places. Every place holding its own colour solves it. -->
<scene>
  <resource name="mgame_l22" type="resource_scene">
    <geometry name="background" model="minigames.board" color="0.14 0.1 0.16 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\swap\title" local="1 0 0  0 1 0  0 0 1  512 735 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\swap\rule" local="1 0 0  0 1 0  0 0 1  512 695 10" sort="1"/>
    <geometry name="slot_1" model="minigames_two.tile" color="0.3 0.28 0.34 1" local="1 0 0  0 1 0  0 0 1  512 580 90" sort="1"/>
    <geometry name="want_1" model="minigames_two.swatch" color="0.85 0.25 0.25 1" local="1 0 0  0 1 0  0 0 1  430 580 80" sort="1"/>
    <geometry name="place_1" model="minigames_two.tile" motion="minigames_two.swap_place" color="1 1 1 0" objective="1"
              local="1 0 0  0 1 0  0 0 1  512 580 70" sort="1"/>
    <geometry name="slot_2" model="minigames_two.tile" color="0.3 0.28 0.34 1" local="1 0 0  0 1 0  0 0 1  512 480 90" sort="1"/>
    <geometry name="want_2" model="minigames_two.swatch" color="0.95 0.8 0.2 1" local="1 0 0  0 1 0  0 0 1  430 480 80" sort="1"/>
    <geometry name="place_2" model="minigames_two.tile" motion="minigames_two.swap_place" color="1 1 1 0" objective="2"
              local="1 0 0  0 1 0  0 0 1  512 480 70" sort="1"/>
    <geometry name="slot_3" model="minigames_two.tile" color="0.3 0.28 0.34 1" local="1 0 0  0 1 0  0 0 1  512 380 90" sort="1"/>
    <geometry name="want_3" model="minigames_two.swatch" color="0.25 0.7 0.3 1" local="1 0 0  0 1 0  0 0 1  430 380 80" sort="1"/>
    <geometry name="place_3" model="minigames_two.tile" motion="minigames_two.swap_place" color="1 1 1 0" objective="3"
              local="1 0 0  0 1 0  0 0 1  512 380 70" sort="1"/>
    <geometry name="slot_4" model="minigames_two.tile" color="0.3 0.28 0.34 1" local="1 0 0  0 1 0  0 0 1  512 280 90" sort="1"/>
    <geometry name="want_4" model="minigames_two.swatch" color="0.25 0.45 0.9 1" local="1 0 0  0 1 0  0 0 1  430 280 80" sort="1"/>
    <geometry name="place_4" model="minigames_two.tile" motion="minigames_two.swap_place" color="1 1 1 0" objective="4"
              local="1 0 0  0 1 0  0 0 1  512 280 70" sort="1"/>
    <geometry name="slot_5" model="minigames_two.tile" color="0.3 0.28 0.34 1" local="1 0 0  0 1 0  0 0 1  512 180 90" sort="1"/>
    <geometry name="want_5" model="minigames_two.swatch" color="0.7 0.35 0.8 1" local="1 0 0  0 1 0  0 0 1  430 180 80" sort="1"/>
    <geometry name="place_5" model="minigames_two.tile" motion="minigames_two.swap_place" color="1 1 1 0" objective="5"
              local="1 0 0  0 1 0  0 0 1  512 180 70" sort="1"/>
    <geometry name="1" model="minigames_two.tile" collision="minigames_two.tile_hit" motion="minigames_two.tile_light_1"
              color="0.85 0.25 0.25 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 380 50" sort="1"/>
    <geometry name="2" model="minigames_two.tile" collision="minigames_two.tile_hit" motion="minigames_two.tile_light_2"
              color="0.95 0.8 0.2 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 580 50" sort="1"/>
    <geometry name="3" model="minigames_two.tile" collision="minigames_two.tile_hit" motion="minigames_two.tile_light_3"
              color="0.25 0.7 0.3 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 180 50" sort="1"/>
    <geometry name="4" model="minigames_two.tile" collision="minigames_two.tile_hit" motion="minigames_two.tile_light_4"
              color="0.25 0.45 0.9 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 480 50" sort="1"/>
    <geometry name="5" model="minigames_two.tile" collision="minigames_two.tile_hit" motion="minigames_two.tile_light_5"
              color="0.7 0.35 0.8 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 280 50" sort="1"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 735 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\swap\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 735 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\swap\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\swap\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\swap\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\swap\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
