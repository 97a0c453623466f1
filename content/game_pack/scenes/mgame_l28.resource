<!-- The traverse minigame "mgame_l28": four places in a T (left, centre, right, and one above the
     centre) joined by the bars; the red unit stands on the left, the blue one on the right, each on
     the other's home (a place shows the colour of the unit whose home it is). A unit is dragged along
     a bar: past half way it slides on to a free place or back from a taken one. Both units home solve
     it. Links, units and the drag tuning are read from the section [mgame_l28] of minigames.ini. -->
<scene>
  <resource name="mgame_l28" type="resource_scene">
    <geometry name="board" model="minigames.board" color="0.12 0.14 0.1 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\traverse\title" local="1 0 0  0 1 0  0 0 1  512 700 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\traverse\rule" local="1 0 0  0 1 0  0 0 1  512 650 10" sort="1"/>
    <geometry name="bar_ab" model="boards.l28_link_h" color="0.5 0.45 0.35 1" local="1 0 0  0 1 0  0 0 1  412 330 80" sort="1"/>
    <geometry name="bar_bc" model="boards.l28_link_h" color="0.5 0.45 0.35 1" local="1 0 0  0 1 0  0 0 1  612 330 80" sort="1"/>
    <geometry name="bar_bd" model="boards.l28_link_v" color="0.5 0.45 0.35 1" local="1 0 0  0 1 0  0 0 1  512 430 80" sort="1"/>
    <geometry name="place_a" model="boards.l28_place" color="0.2 0.3 0.6 1" local="1 0 0  0 1 0  0 0 1  312 330 60" sort="1"/>
    <geometry name="place_b" model="boards.l28_place" color="0.35 0.35 0.35 1" local="1 0 0  0 1 0  0 0 1  512 330 60" sort="1"/>
    <geometry name="place_c" model="boards.l28_place" color="0.55 0.2 0.2 1" local="1 0 0  0 1 0  0 0 1  712 330 60" sort="1"/>
    <geometry name="place_d" model="boards.l28_place" color="0.35 0.35 0.35 1" local="1 0 0  0 1 0  0 0 1  512 530 60" sort="1"/>
    <geometry name="red" model="boards.l28_unit" collision="boards.l28_unit_hit" color="0.95 0.35 0.3 1"
              cursor="cursor" sort="2" local="1 0 0  0 1 0  0 0 1  0 0 50"/>
    <geometry name="blue" model="boards.l28_unit" collision="boards.l28_unit_hit" color="0.35 0.55 1 1"
              cursor="cursor" sort="2" local="1 0 0  0 1 0  0 0 1  0 0 50"/>
    <text name="legend" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.8 0.8 0.9 1"
          text_id="minigame\traverse\legend" local="1 0 0  0 1 0  0 0 1  512 150 10" sort="1"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\traverse\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\traverse\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\traverse\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\traverse\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\traverse\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
