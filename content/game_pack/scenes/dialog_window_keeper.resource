<!-- The keeper's speaker window in the sample dialog: the portrait with the name (marker
     "portrait") slides in from the right and brightens while the keeper talks ("dialog_start"),
     dimming again ("dialog_stop"). The speech cloud ("cloud" with its "text") waits off screen until
     the keeper talks, then slides in from the far right to the left of the portrait, below the
     hero's cloud and clear of both portraits; it slides in again with each new line of the keeper's.
     The object marked "lock" makes a talk whose last line is the keeper's hold the room until it
     has ended: a click that moves such a talk on never acts in the room below it.
     The object marked "hide_game_panel" takes the game panel away for such a talk: no panel button
     opens the diary, the map or the guide under the portraits, and the panel comes back at its end. -->
<scene>
  <resource name="dialog_window_keeper" type="resource_scene">
    <object name="lock" marker="*"/>
    <object name="hide_game_panel" marker="*"/>
    <geometry name="portrait" marker="*" model="dialogs.portrait" motion="dialogs.keeper_body" sort="150"
              local="1 0 0  0 1 0  0 0 1  874 390 -20">
      <animation name="move_in"/><animation name="dialog_start"/>
      <animation name="dialog_stop"/><animation name="move_out"/>
      <text name="name" model="dialogs.name_area" font_id="24" alignment="cc" text_color="0.2 0.1 0.05 1"
            sort="151" text="Keeper" local="1 0 0  0 1 0  0 0 1  0 -100 -1"/>
    </geometry>
    <geometry name="cloud" model="dialogs.cloud" motion="dialogs.keeper_cloud" color="0.96 0.9 0.8 1"
              sort="150" local="1 0 0  0 1 0  0 0 1  524 320 -20">
      <animation name="move_in"/><animation name="dialog_start"/>
      <animation name="dialog_stop"/><animation name="move_out"/>
      <text name="text" model="dialogs.cloud_text" font_id="24" alignment="cc" text_color="0.25 0.1 0.05 1"
            sort="151" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
    </geometry>
  </resource>
</scene>
