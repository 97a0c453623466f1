<!-- The steps minigame "mgame_l12": five pillars that each stand at one of four heights. A click
     moves the clicked pillar and mostly one other one step along 0-1-2-3-2-1-0; every pillar on the
     goal line (height 2) solves it. The help button opens an overlay; a press anywhere closes it. -->
<scene>
  <resource name="mgame_l12" type="resource_scene">
    <geometry name="board" model="minigames.board" color="0.12 0.1 0.18 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\steps\title" local="1 0 0  0 1 0  0 0 1  512 700 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\steps\rule" local="1 0 0  0 1 0  0 0 1  512 650 10" sort="1"/>
    <geometry name="goal" model="minigames.goal" color="1 0.8 0.2 1" local="1 0 0  0 1 0  0 0 1  512 340 60" sort="1"/>
    <geometry name="1" model="minigames.pillar" collision="minigames.pillar_hit" motion="minigames.step"
              color="0.8 0.3 0.3 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  232 220 50" sort="1"/>
    <geometry name="2" model="minigames.pillar" collision="minigames.pillar_hit" motion="minigames.step"
              color="0.85 0.6 0.25 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  372 220 50" sort="1"/>
    <geometry name="3" model="minigames.pillar" collision="minigames.pillar_hit" motion="minigames.step"
              color="0.4 0.75 0.3 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  512 220 50" sort="1"/>
    <geometry name="4" model="minigames.pillar" collision="minigames.pillar_hit" motion="minigames.step"
              color="0.3 0.55 0.85 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  652 220 50" sort="1"/>
    <geometry name="5" model="minigames.pillar" collision="minigames.pillar_hit" motion="minigames.step"
              color="0.65 0.35 0.8 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  792 220 50" sort="1"/>
    <text name="legend" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.8 0.8 0.9 1"
          text_id="minigame\steps\legend" local="1 0 0  0 1 0  0 0 1  512 150 10" sort="1"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\steps\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\steps\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\steps\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\steps\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\steps\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
