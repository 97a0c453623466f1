<!-- The shuffle minigame "mgame_l01": a pile of 24 things on a table, the keys buried under them.
     Things are picked with the left button and dragged aside inside the table ("cut"); a picked thing
     comes to the top of the pile. Picking up the keys solves it. -->
<scene>
  <resource name="mgame_l01" type="resource_scene">
    <geometry name="background" model="minigames.board" color="0.16 0.12 0.1 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\shuffle\title" local="1 0 0  0 1 0  0 0 1  512 735 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\shuffle\rule" local="1 0 0  0 1 0  0 0 1  512 695 10" sort="1"/>
    <geometry name="table" model="minigames_two.table" color="0.42 0.3 0.2 1" local="1 0 0  0 1 0  0 0 1  512 360 98" sort="1"/>
    <geometry name="cut" model="minigames_two.table" visible="false" local="1 0 0  0 1 0  0 0 1  512 360 10" sort="1"/>
    <geometry name="keys" model="minigames_two.keys" collision="minigames_two.keys_hit" color="1 0.82 0.15 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  512 350 50" sort="1"/>
    <geometry name="flag" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.85 0.77 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  474 378 50" sort="1"/>
    <geometry name="paper" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.55 0.85 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  518 291 50" sort="1"/>
    <geometry name="choco" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.38 0.85 0.60 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  570 411 50" sort="1"/>
    <geometry name="ruler" model="minigames_two.item_wide" collision="minigames_two.item_wide_hit" color="0.38 0.72 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  396 334 50" sort="1"/>
    <geometry name="fan" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.43 0.38 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  537 337 50" sort="1"/>
    <geometry name="photo" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.82 0.38 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  498 390 50" sort="1"/>
    <geometry name="calc" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.85 0.38 0.50 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  478 297 50" sort="1"/>
    <geometry name="clock" model="minigames_two.item_wide" collision="minigames_two.item_wide_hit" color="0.85 0.65 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  602 376 50" sort="1"/>
    <geometry name="glass" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.66 0.85 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  403 386 50" sort="1"/>
    <geometry name="shell" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.38 0.85 0.49 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  525 328 50" sort="1"/>
    <geometry name="scissors" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.38 0.83 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  528 390 50" sort="1"/>
    <geometry name="feather" model="minigames_two.item_wide" collision="minigames_two.item_wide_hit" color="0.38 0.45 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  448 320 50" sort="1"/>
    <geometry name="leaf_1" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.70 0.38 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  606 334 50" sort="1"/>
    <geometry name="leaf_2" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.85 0.38 0.61 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  444 427 50" sort="1"/>
    <geometry name="comb" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.85 0.54 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  508 326 50" sort="1"/>
    <geometry name="candy" model="minigames_two.item_wide" collision="minigames_two.item_wide_hit" color="0.78 0.85 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  552 377 50" sort="1"/>
    <geometry name="chalk_y" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.39 0.85 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  438 352 50" sort="1"/>
    <geometry name="leaf_3" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.38 0.85 0.75 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  580 296 50" sort="1"/>
    <geometry name="chalk_r" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.38 0.56 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  506 444 50" sort="1"/>
    <geometry name="stone" model="minigames_two.item_wide" collision="minigames_two.item_wide_hit" color="0.59 0.38 0.85 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  493 332 50" sort="1"/>
    <geometry name="chalk_g" model="minigames_two.item_tall" collision="minigames_two.item_tall_hit" color="0.85 0.38 0.73 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  564 356 50" sort="1"/>
    <geometry name="frog" model="minigames_two.item_square" collision="minigames_two.item_square_hit" color="0.85 0.42 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  451 384 50" sort="1"/>
    <geometry name="candle" model="minigames_two.item_small" collision="minigames_two.item_small_hit" color="0.85 0.81 0.38 1" cursor="cursor"
              local="1 0 0  0 1 0  0 0 1  533 275 50" sort="1"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 735 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\shuffle\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 735 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\shuffle\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\shuffle\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\shuffle\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\shuffle\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
