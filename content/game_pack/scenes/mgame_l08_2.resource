<!-- The maze minigame "mgame_l08_2": the hero (yellow) stands on the blue start point; the arrow keys
     or the arrows around it send it along a corridor to the next point, on through the point that
     only bends. The grey wall, the fire jet and the crushing plates kill it on contact and it
     returns to the start. Leaving the green exit point solves the maze. The board's corridors and
     marks live in minigames.ini; the "points" markers here only give the points' positions. -->
<scene>
  <resource name="mgame_l08_2" type="resource_scene">
    <geometry name="board" model="minigames.board" color="0.1 0.12 0.16 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\maze\title" local="1 0 0  0 1 0  0 0 1  512 720 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\maze\rule" local="1 0 0  0 1 0  0 0 1  512 686 10" sort="1"/>
    <text name="legend" model="minigames.line_area" font_id="16" alignment="cc" text_color="0.8 0.8 0.9 1"
          text_id="minigame\maze\legend" local="1 0 0  0 1 0  0 0 1  512 656 10" sort="1"/>
    <object name="corridors" sort="1">
      <geometry name="corridor_1" model="maze.corridor_h" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  325 200 80" sort="1"/>
      <geometry name="corridor_2" model="maze.corridor_h" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  575 200 80" sort="1"/>
      <geometry name="corridor_3" model="maze.corridor_v" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  200 290 80" sort="1"/>
      <geometry name="corridor_4" model="maze.corridor_v" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  200 470 80" sort="1"/>
      <geometry name="corridor_5" model="maze.corridor_h" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  325 560 80" sort="1"/>
      <geometry name="corridor_6" model="maze.corridor_h" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  575 560 80" sort="1"/>
      <geometry name="corridor_7" model="maze.corridor_out" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  790 560 80" sort="1"/>
      <geometry name="corridor_8" model="maze.corridor_v" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  450 290 80" sort="1"/>
      <geometry name="corridor_9" model="maze.corridor_h" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  575 380 80" sort="1"/>
      <geometry name="corridor_10" model="maze.corridor_v" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  450 470 80" sort="1"/>
      <geometry name="corridor_11" model="maze.corridor_v" color="0.45 0.4 0.32 1" local="1 0 0  0 1 0  0 0 1  700 290 80" sort="1"/>
    </object>
    <object name="marks" sort="1">
      <geometry name="mark_1" model="maze.dot" color="0.3 0.5 1 1" local="1 0 0  0 1 0  0 0 1  200 200 70" sort="1"/>
      <geometry name="mark_2" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  450 200 70" sort="1"/>
      <geometry name="mark_3" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  700 200 70" sort="1"/>
      <geometry name="mark_4" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  200 380 70" sort="1"/>
      <geometry name="mark_5" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  450 380 70" sort="1"/>
      <geometry name="mark_6" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  700 380 70" sort="1"/>
      <geometry name="mark_7" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  200 560 70" sort="1"/>
      <geometry name="mark_8" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  450 560 70" sort="1"/>
      <geometry name="mark_9" model="maze.dot" color="0.3 0.85 0.35 1" local="1 0 0  0 1 0  0 0 1  700 560 70" sort="1"/>
      <geometry name="mark_10" model="maze.dot" color="0.55 0.5 0.4 1" local="1 0 0  0 1 0  0 0 1  880 560 70" sort="1"/>
    </object>
    <text name="start_label" model="maze.label_area" font_id="16" alignment="cc" text_color="0.6 0.75 1 1"
          text_id="minigame\maze\start" local="1 0 0  0 1 0  0 0 1  200 160 10" sort="1"/>
    <text name="exit_label" model="maze.label_area" font_id="16" alignment="cc" text_color="0.5 1 0.5 1"
          text_id="minigame\maze\exit" local="1 0 0  0 1 0  0 0 1  700 600 10" sort="1"/>
    <object name="points" sort="1">
      <object name="point_1" local="1 0 0  0 1 0  0 0 1  200 200 40" sort="1"/>
      <object name="point_2" local="1 0 0  0 1 0  0 0 1  450 200 40" sort="1"/>
      <object name="point_3" local="1 0 0  0 1 0  0 0 1  700 200 40" sort="1"/>
      <object name="point_4" local="1 0 0  0 1 0  0 0 1  200 380 40" sort="1"/>
      <object name="point_5" local="1 0 0  0 1 0  0 0 1  450 380 40" sort="1"/>
      <object name="point_6" local="1 0 0  0 1 0  0 0 1  700 380 40" sort="1"/>
      <object name="point_7" local="1 0 0  0 1 0  0 0 1  200 560 40" sort="1"/>
      <object name="point_8" local="1 0 0  0 1 0  0 0 1  450 560 40" sort="1"/>
      <object name="point_9" local="1 0 0  0 1 0  0 0 1  700 560 40" sort="1"/>
      <object name="point_10" local="1 0 0  0 1 0  0 0 1  880 560 40" sort="1"/>
    </object>
    <object name="obstacles" sort="1">
      <geometry name="obstacle_1" model="maze.wall" color="0.6 0.55 0.55 1" local="1 0 0  0 1 0  0 0 1  575 200 60" sort="1"/>
      <geometry name="obstacle_2" model="maze.fire" motion="maze.fire_cycle" color="0.35 0.15 0.1 1"
                trap_type="fire" fire_time="1.2" local="1 0 0  0 1 0  0 0 1  575 380 60" sort="1">
        <animation name="damage" loop="true"/>
      </geometry>
      <geometry name="obstacle_3" model="maze.plates" motion="maze.plates_cycle" color="0.45 0.45 0.5 1"
                trap_type="plates" local="1 0 0  0 1 0  0 0 1  450 290 60" sort="1"/>
    </object>
    <geometry name="hero" marker="hero" model="maze.hero" motion="maze.hero_life" color="1 0.85 0.2 0" local="1 0 0  0 1 0  0 0 1  200 200 40" sort="1">
      <animation name="idle" loop="true"/><animation name="go" loop="true"/><animation name="go2" loop="true"/>
      <geometry name="nose" model="maze.nose" color="0.25 0.2 0.1 1" local="1 0 0  0 1 0  0 0 1  16 0 -1" sort="1"/>
    </geometry>
    <object name="ring" marker="ui" local="1 0 0  0 1 0  0 0 1  200 200 40" sort="1">
      <button name="arrow_left" marker="left" model="maze.arrow" collision="maze.arrow_hit" motion="maze.arrow_fade"
              color="0.3 0.8 1 0" cursor="cursor" local="1 0 0  0 1 0  0 0 1  -55 0 -10" sort="1"/>
      <button name="arrow_right" marker="right" model="maze.arrow" collision="maze.arrow_hit" motion="maze.arrow_fade"
              color="0.3 0.8 1 0" cursor="cursor" local="1 0 0  0 1 0  0 0 1  55 0 -10" sort="1"/>
      <button name="arrow_up" marker="up" model="maze.arrow" collision="maze.arrow_hit" motion="maze.arrow_fade"
              color="0.3 0.8 1 0" cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 55 -10" sort="1"/>
      <button name="arrow_down" marker="down" model="maze.arrow" collision="maze.arrow_hit" motion="maze.arrow_fade"
              color="0.3 0.8 1 0" cursor="cursor" local="1 0 0  0 1 0  0 0 1  0 -55 -10" sort="1"/>
    </object>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 700 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\maze\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 700 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\maze\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\maze\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\maze\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\maze\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
