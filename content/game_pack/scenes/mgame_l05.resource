<!-- The hook minigame "mgame_l05": a carriage on a rail ("hook_cont", inside "hook_workarea") with
     a hook under it. Holding "Left" or "Right" moves it, "Drop" lowers the hook; touching the chest
     (the carriage's "destination") solves it, the crate and the barrel send the hook back up.
     Every button's release also reaches "Left" and "Right", whose "on_mouse_up" makes the carriage
     ready again: "Drop" stands before "Right", so that its click ends the input pass first. -->
<scene>
  <resource name="mgame_l05" type="resource_scene">
    <geometry name="background" model="minigames.board" color="0.12 0.15 0.12 1" local="1 0 0  0 1 0  0 0 1  512 384 100" sort="1"/>
    <text name="title" model="minigames.title_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text_id="minigame\hook\title" local="1 0 0  0 1 0  0 0 1  512 735 10" sort="1"/>
    <text name="rule" model="minigames.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\rule" local="1 0 0  0 1 0  0 0 1  512 695 10" sort="1"/>
    <geometry name="hook_workarea" model="minigames_two.work_area" visible="false" local="1 0 0  0 1 0  0 0 1  512 560 60" sort="1"/>
    <geometry name="rail" model="minigames_two.rail" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  512 560 70" sort="1"/>
    <geometry name="hook_cont" model="minigames_two.carriage" color="0.75 0.6 0.3 1" force="160" destination="objective_3"
              local="1 0 0  0 1 0  0 0 1  200 560 50" sort="1">
      <geometry name="rod" marker="hook" model="minigames_two.hook" collision="minigames_two.hook_hit" motion="minigames_two.hook_drop"
                color="0.85 0.85 0.9 1" local="1 0 0  0 1 0  0 0 1  0 -40 -1" sort="1"/>
    </geometry>
    <geometry name="objective_1" model="minigames_two.target" collision="minigames_two.target_hit" motion="minigames_two.wobble" color="0.55 0.4 0.25 1"
              dmg_effect="wobble" rod_effect_snd="button" local="1 0 0  0 1 0  0 0 1  250 200 50" sort="1"/>
    <text name="objective_1_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\crate" sort="6" local="1 0 0  0 1 0  0 0 1  250 200 10"/>
    <geometry name="objective_2" model="minigames_two.target" collision="minigames_two.target_hit" motion="minigames_two.wobble" color="0.35 0.45 0.6 1"
              dmg_effect="wobble" local="1 0 0  0 1 0  0 0 1  512 200 50" sort="1"/>
    <text name="objective_2_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\barrel" sort="6" local="1 0 0  0 1 0  0 0 1  512 200 10"/>
    <geometry name="objective_3" model="minigames_two.target" collision="minigames_two.target_hit" color="0.8 0.65 0.15 1"
              local="1 0 0  0 1 0  0 0 1  780 200 50" sort="1"/>
    <text name="objective_3_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="0.2 0.1 0 1"
          text_id="minigame\hook\chest" sort="6" local="1 0 0  0 1 0  0 0 1  780 200 10"/>
    <button name="left_button" marker="left" model="minigames_two.small_button" collision="minigames_two.button_hit"
            color="0.3 0.4 0.3 1" sort="5" local="1 0 0  0 1 0  0 0 1  330 630 20"/>
    <text name="left_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\left" sort="6" local="1 0 0  0 1 0  0 0 1  330 630 10"/>
    <button name="down_button" marker="down" model="minigames_two.small_button" collision="minigames_two.button_hit"
            color="0.3 0.4 0.3 1" sort="5" local="1 0 0  0 1 0  0 0 1  512 630 20"/>
    <text name="down_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\drop" sort="6" local="1 0 0  0 1 0  0 0 1  512 630 10"/>
    <button name="right_button" marker="right" model="minigames_two.small_button" collision="minigames_two.button_hit"
            color="0.3 0.4 0.3 1" sort="5" local="1 0 0  0 1 0  0 0 1  694 630 20"/>
    <text name="right_label" model="minigames_two.button_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\right" sort="6" local="1 0 0  0 1 0  0 0 1  694 630 10"/>
    <button name="info" marker="b_info" model="minigames.info_button" collision="minigames.info_hit"
            color="0.3 0.3 0.5 1" sort="5" local="1 0 0  0 1 0  0 0 1  950 735 20"/>
    <text name="info_label" model="minigames.info_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="minigame\hook\help_button" sort="6" local="1 0 0  0 1 0  0 0 1  950 735 10"/>
    <geometry name="help" model="minigames.help_panel" motion="minigames.help_slide" color="0.2 0.2 0.3 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1140 0"/>
    <text name="help_1" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\hook\help_1" sort="6" local="1 0 0  0 1 0  0 0 1  512 1180 -10"/>
    <text name="help_2" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          motion="minigames.help_slide" text_id="minigame\hook\help_2" sort="6" local="1 0 0  0 1 0  0 0 1  512 1140 -10"/>
    <text name="help_3" model="minigames.help_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          motion="minigames.help_slide" text_id="minigame\hook\help_3" sort="6" local="1 0 0  0 1 0  0 0 1  512 1100 -10"/>
    <geometry name="banner" model="minigames.banner" motion="minigames.win_slide" color="0.2 0.5 0.2 0.95" sort="5"
              local="1 0 0  0 1 0  0 0 1  512 1090 0"/>
    <text name="won" model="minigames.banner_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          motion="minigames.win_slide" text_id="minigame\hook\won" sort="6" local="1 0 0  0 1 0  0 0 1  512 1090 -10"/>
  </resource>
</scene>
