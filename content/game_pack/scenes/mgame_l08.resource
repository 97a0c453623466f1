<!-- The units-and-links minigame "mgame_l08": three places joined by one-way links (the bars, with a
     marker near the end they lead to), a red and a blue unit on each other's home and a spare place
     below. A click moves a unit along its place's link when the linked place is empty; a unit on its
     home lights its lamp; both units home solve it. The board itself (links and units) is read from
     the section [mgame_l08] of minigames.ini. -->
<scene>
  <resource name="mgame_l08" type="resource_scene">
    <geometry name="board" model="minigames.board" color="0.1 0.12 0.16 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\units\title" local="1 0 0  0 1 0  0 0 1  512 700 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\units\rule" local="1 0 0  0 1 0  0 0 1  512 650 10" sort="1"/>
    <geometry name="link_1_3" model="boards.l08_bar" color="0.55 0.5 0.4 1" local="2.1200 -2.0000 0  0.6862 0.7274 0  0 0 1  406.0 380 80" sort="1"/>
    <geometry name="tip_1_3" model="boards.l08_tip" color="0.9 0.75 0.3 1" local="0.9996 0.0291 0  -0.0291 0.9996 0  0 0 1  450.2 338.3 75" sort="1"/>
    <geometry name="link_2_1" model="boards.l08_bar" color="0.55 0.5 0.4 1" local="-4.2400 0 0  0 -1.0000 0  0 0 1  512.0 480 80" sort="1"/>
    <geometry name="tip_2_1" model="boards.l08_tip" color="0.9 0.75 0.3 1" local="-0.7071 -0.7071 0  0.7071 -0.7071 0  0 0 1  385.0 480 75" sort="1"/>
    <geometry name="link_3_2" model="boards.l08_bar" color="0.55 0.5 0.4 1" local="2.1200 2.0000 0  -0.6862 0.7274 0  0 0 1  618.0 380 80" sort="1"/>
    <geometry name="tip_3_2" model="boards.l08_tip" color="0.9 0.75 0.3 1" local="0.0291 0.9996 0  -0.9996 0.0291 0  0 0 1  662.2 421.7 75" sort="1"/>
    <geometry name="place_1" model="boards.l08_place" color="0.55 0.2 0.2 1" local="1 0 0  0 1 0  0 0 1  300 480 60" sort="1"/>
    <geometry name="place_2" model="boards.l08_place" color="0.2 0.3 0.6 1" local="1 0 0  0 1 0  0 0 1  724 480 60" sort="1"/>
    <geometry name="place_3" model="boards.l08_place" color="0.35 0.35 0.35 1" local="1 0 0  0 1 0  0 0 1  512 280 60" sort="1"/>
    <geometry name="red" model="boards.l08_unit" collision="boards.l08_unit_hit" motion="boards.l08_move"
              color="0.95 0.35 0.3 1" cursor="cursor" sort="2" local="1 0 0  0 1 0  0 0 1  0 0 0">
      <geometry name="lamp" model="boards.l08_lamp" motion="boards.l08_light" color="0.25 0.25 0.2 1" sort="3"
                local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </geometry>
    <geometry name="blue" model="boards.l08_unit" collision="boards.l08_unit_hit" motion="boards.l08_move"
              color="0.35 0.55 1 1" cursor="cursor" sort="2" local="1 0 0  0 1 0  0 0 1  0 0 0">
      <geometry name="lamp" model="boards.l08_lamp" motion="boards.l08_light" color="0.25 0.25 0.2 1" sort="3"
                local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </geometry>
    <text name="legend" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.8 0.8 0.9 1"
          text_id="minigame\units\legend" local="1 0 0  0 1 0  0 0 1  512 150 10" sort="1"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\units\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\units\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\units\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\units\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\units\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
