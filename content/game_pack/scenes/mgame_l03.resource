<!-- The boat minigame "mgame_l03": the player holds the left button to steer the boat towards the
     pointer and lets go to drift. A hazard wrecks the boat and its level starts again; the buoy ends
     the level. Stage 1 has a rock on the straight way from the start to the buoy, a reef and a whirlpool; stage 2 a shark that
     crosses the sea and an octopus that chases a boat coming near. The restart button puts the boat
     back at the start of its level. -->
<scene>
  <resource name="mgame_l03" type="resource_scene">
    <object name="area" marker="work_area" collision="boat.area_hit" local="1 0 0  0 1 0  0 0 1  512 410 0" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\boat\title" sort="6" local="1 0 0  0 1 0  0 0 1  512 744 0"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\boat\rule" sort="6" local="1 0 0  0 1 0  0 0 1  512 712 0"/>
    <mg03b_level name="level_1" stage="1" sort="1">
      <geometry name="sea" model="boat.sea" color="0.12 0.36 0.58 1" local="1 0 0  0 1 0  0 0 1  512 384 120" sort="1"/>
      <object name="spawn" marker="spawn" local="1 0 0  0 1 0  0 0 1  120 400 0" sort="1"/>
      <button name="restart" marker="restart" model="boat.restart" collision="boat.restart_hit" color="0.6 0.25 0.2 1"
              cursor="cursor" sort="5" local="1 0 0  0 1 0  0 0 1  930 724 5"/>
      <text name="restart_label" model="boat.text_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="minigame\boat\restart" sort="6" local="1 0 0  0 1 0  0 0 1  930 724 0"/>
      <mg03b_checkpoint name="buoy" model="boat.buoy" color="1 0.8 0.1 1" local="1 0 0  0 1 0  0 0 1  900 400 60" sort="1">
        <geometry name="ring" model="boat.buoy_ring" motion="boat.buoy_fx" color="1 1 0.6 0.6" local="1 0 0  0 1 0  0 0 1  0 0 1" sort="1"/>
      </mg03b_checkpoint>
      <text name="buoy_label" model="boat.text_area" font_id="16" alignment="cc" text_color="0.1 0.1 0.1 1"
            text_id="minigame\boat\goal" sort="4" local="1 0 0  0 1 0  0 0 1  900 400 0"/>
      <mg03b_hazard name="rock" model="boat.rock" local="1 0 0  0 1 0  0 0 1  420 400 60" sort="1">
        <geometry name="stone" model="boat.rock" color="0.45 0.42 0.4 1" local="1 0 0  0 1 0  0 0 1  0 0 0" sort="1"/>
      </mg03b_hazard>
      <mg03b_shelf name="reef" model="boat.reef" color="0.85 0.75 0.45 1" local="1 0 0  0 1 0  0 0 1  650 610 60" sort="1"/>
      <mg03b_whirlpool name="whirlpool" model="boat.pool" local="1 0 0  0 1 0  0 0 1  700 250 60" sort="1">
        <geometry name="swirl" model="boat.pool" color="0.2 0.5 0.75 1" local="1 0 0  0 1 0  0 0 1  0 0 0" sort="1"/>
        <geometry name="eye" model="boat.pool_eye" color="0.05 0.15 0.35 1" local="1 0 0  0 1 0  0 0 1  0 0 -1" sort="1"/>
      </mg03b_whirlpool>
    </mg03b_level>
    <mg03b_level name="level_2" stage="2" sort="1">
      <geometry name="sea" model="boat.sea" color="0.1 0.3 0.45 1" local="1 0 0  0 1 0  0 0 1  512 384 120" sort="1"/>
      <object name="spawn" marker="spawn" local="1 0 0  0 1 0  0 0 1  120 250 0" sort="1"/>
      <button name="restart" marker="restart" model="boat.restart" collision="boat.restart_hit" color="0.6 0.25 0.2 1"
              cursor="cursor" sort="5" local="1 0 0  0 1 0  0 0 1  930 724 5"/>
      <text name="restart_label" model="boat.text_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="minigame\boat\restart" sort="6" local="1 0 0  0 1 0  0 0 1  930 724 0"/>
      <mg03b_checkpoint name="buoy" model="boat.buoy" color="1 0.8 0.1 1" local="1 0 0  0 1 0  0 0 1  900 250 60" sort="1">
        <geometry name="ring" model="boat.buoy_ring" motion="boat.buoy_fx" color="1 1 0.6 0.6" local="1 0 0  0 1 0  0 0 1  0 0 1" sort="1"/>
      </mg03b_checkpoint>
      <text name="buoy_label" model="boat.text_area" font_id="16" alignment="cc" text_color="0.1 0.1 0.1 1"
            text_id="minigame\boat\goal" sort="4" local="1 0 0  0 1 0  0 0 1  900 250 0"/>
      <mg03b_shark name="shark" model="boat.fin" motion="boat.shark_swim" local="1 0 0  0 1 0  0 0 1  320 480 60" sort="1">
        <animation name="main" loop="true"/>
        <geometry name="fin" model="boat.fin" color="0.55 0.6 0.65 1" local="1 0 0  0 1 0  0 0 1  0 0 0" sort="1"/>
      </mg03b_shark>
      <mg03b_octopus name="octopus" model="boat.octopus" local="1 0 0  0 1 0  0 0 1  800 640 60" sort="1">
        <geometry name="body" model="boat.octopus" motion="boat.octopus_idle" color="0.6 0.25 0.65 1" local="1 0 0  0 1 0  0 0 1  0 0 0" sort="1">
          <animation name="idle" loop="true"/>
        </geometry>
      </mg03b_octopus>
    </mg03b_level>
    <mg03b_boat name="boat" collision="boat.boat_hit" visible="false" top_vel="150" top_dist="140" accel="90"
                breaking="120" ang_accel="12" local="1 0 0  0 1 0  0 0 1  120 400 20" sort="1">
      <geometry name="hull" marker="waves" model="boat.hull" color="0.95 0.85 0.6 1" local="1 0 0  0 1 0  0 0 1  0 0 0" sort="1">
        <geometry name="bow" model="boat.bow" color="0.8 0.2 0.1 1" local="1 0 0  0 1 0  0 0 1  22 0 -1" sort="1"/>
      </geometry>
      <geometry name="flash" model="boat.flash" motion="boat.boat_fx" color="1 1 1 0" local="1 0 0  0 1 0  0 0 1  0 0 -2" sort="1"/>
    </mg03b_boat>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  200 724 5"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\boat\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  200 724 0"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="7"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\boat\help_1" sort="8" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\boat\help_2" sort="8" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\boat\help_3" sort="8" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="7"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\boat\won" sort="8" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
