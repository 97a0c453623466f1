<!-- The hands-and-heads minigame "mgame_l29": four arms, each holding a place turned its own way
     that names the piece of the arm's colour. The pieces start shuffled; a click on one piece and
     then another swaps them, and a hand closes its fingers for good on its own piece. The help button opens an
     overlay; a press anywhere closes it. The board's sort keeps the location under it out of
     sight, and everything of the minigame sorts above the board. -->
<scene>
  <resource name="mgame_l29" type="resource_scene">
    <geometry name="board" model="minigames.board" color="0.1 0.12 0.16 1" sort="1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\hands\title" sort="2" local="1 0 0  0 1 0  0 0 1  512 700 10"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hands\rule" sort="2" local="1 0 0  0 1 0  0 0 1  512 650 10"/>
    <geometry name="hand_1" model="minigame_hands.arm" color="0.85 0.25 0.25 1" sort="2"
              local="1 0 0  0 1 0  0 0 1  212 300 60">
      <geometry name="cup" model="minigame_hands.cup" color="0.5 0.12 0.12 1" sort="3" local="1 0 0  0 1 0  0 0 1  0 160 -5"/>
      <object name="place" objective="piece_red" local="1 0 0  0 1 0  0 0 1  0 160 -10"/>
      <geometry name="fingers" model="minigame_hands.fingers" motion="minigame_hands.hand_close" color="0.85 0.25 0.25 1" sort="7"
                local="1 0 0  0 1 0  0 0 1  0 70 -30"/>
    </geometry>
    <geometry name="hand_2" model="minigame_hands.arm" color="0.3 0.75 0.3 1" sort="2"
              local="1 0 0  0 1 0  0 0 1  412 300 60">
      <geometry name="cup" model="minigame_hands.cup" color="0.12 0.4 0.12 1" sort="3" local="0.866 0.5 0  -0.5 0.866 0  0 0 1  0 160 -5"/>
      <object name="place" objective="piece_green" local="0.866 0.5 0  -0.5 0.866 0  0 0 1  0 160 -10"/>
      <geometry name="fingers" model="minigame_hands.fingers" motion="minigame_hands.hand_close" color="0.3 0.75 0.3 1" sort="7"
                local="1 0 0  0 1 0  0 0 1  0 70 -30"/>
    </geometry>
    <geometry name="hand_3" model="minigame_hands.arm" color="0.3 0.5 0.9 1" sort="2"
              local="1 0 0  0 1 0  0 0 1  612 300 60">
      <geometry name="cup" model="minigame_hands.cup" color="0.12 0.22 0.5 1" sort="3" local="0.866 -0.5 0  0.5 0.866 0  0 0 1  0 160 -5"/>
      <object name="place" objective="piece_blue" local="0.866 -0.5 0  0.5 0.866 0  0 0 1  0 160 -10"/>
      <geometry name="fingers" model="minigame_hands.fingers" motion="minigame_hands.hand_close" color="0.3 0.5 0.9 1" sort="7"
                local="1 0 0  0 1 0  0 0 1  0 70 -30"/>
    </geometry>
    <geometry name="hand_4" model="minigame_hands.arm" color="0.9 0.75 0.25 1" sort="2"
              local="1 0 0  0 1 0  0 0 1  812 300 60">
      <geometry name="cup" model="minigame_hands.cup" color="0.5 0.4 0.1 1" sort="3" local="0.5 0.866 0  -0.866 0.5 0  0 0 1  0 160 -5"/>
      <object name="place" objective="piece_gold" local="0.5 0.866 0  -0.866 0.5 0  0 0 1  0 160 -10"/>
      <geometry name="fingers" model="minigame_hands.fingers" motion="minigame_hands.hand_close" color="0.9 0.75 0.25 1" sort="7"
                local="1 0 0  0 1 0  0 0 1  0 70 -30"/>
    </geometry>
    <object name="piece_red" local="1 0 0  0 1 0  0 0 1  212 460 0">
      <geometry name="glow" model="minigame_hands.glow" motion="minigame_hands.light" color="1 1 0.7 1" sort="4"
                local="1 0 0  0 1 0  0 0 1  0 -2000 -15"/>
      <geometry name="head" model="minigame_hands.head" collision="minigame_hands.head_hit" color="0.85 0.25 0.25 1" sort="5"
                cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 0 -20">
        <geometry name="eye" model="minigame_hands.eye" color="0.1 0.1 0.1 1" sort="6" local="1 0 0  0 1 0  0 0 1  0 34 -1"/>
      </geometry>
    </object>
    <object name="piece_green" local="1 0 0  0 1 0  0 0 1  412 460 0">
      <geometry name="glow" model="minigame_hands.glow" motion="minigame_hands.light" color="1 1 0.7 1" sort="4"
                local="1 0 0  0 1 0  0 0 1  0 -2000 -15"/>
      <geometry name="head" model="minigame_hands.head" collision="minigame_hands.head_hit" color="0.3 0.75 0.3 1" sort="5"
                cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 0 -20">
        <geometry name="eye" model="minigame_hands.eye" color="0.1 0.1 0.1 1" sort="6" local="1 0 0  0 1 0  0 0 1  0 34 -1"/>
      </geometry>
    </object>
    <object name="piece_blue" local="1 0 0  0 1 0  0 0 1  612 460 0">
      <geometry name="glow" model="minigame_hands.glow" motion="minigame_hands.light" color="1 1 0.7 1" sort="4"
                local="1 0 0  0 1 0  0 0 1  0 -2000 -15"/>
      <geometry name="head" model="minigame_hands.head" collision="minigame_hands.head_hit" color="0.3 0.5 0.9 1" sort="5"
                cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 0 -20">
        <geometry name="eye" model="minigame_hands.eye" color="0.1 0.1 0.1 1" sort="6" local="1 0 0  0 1 0  0 0 1  0 34 -1"/>
      </geometry>
    </object>
    <object name="piece_gold" local="1 0 0  0 1 0  0 0 1  812 460 0">
      <geometry name="glow" model="minigame_hands.glow" motion="minigame_hands.light" color="1 1 0.7 1" sort="4"
                local="1 0 0  0 1 0  0 0 1  0 -2000 -15"/>
      <geometry name="head" model="minigame_hands.head" collision="minigame_hands.head_hit" color="0.9 0.75 0.25 1" sort="5"
                cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 0 -20">
        <geometry name="eye" model="minigame_hands.eye" color="0.1 0.1 0.1 1" sort="6" local="1 0 0  0 1 0  0 0 1  0 34 -1"/>
      </geometry>
    </object>
    <text name="legend" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.8 0.8 0.9 1"
          text_id="minigame\hands\legend" sort="2" local="1 0 0  0 1 0  0 0 1  512 150 10"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="10" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hands\help_button" sort="11" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="10"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\hands\help_1" sort="11" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\hands\help_2" sort="11" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\hands\help_3" sort="11" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="10"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\hands\won" sort="11" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
