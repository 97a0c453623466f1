<!-- The hero's speaker window in the sample dialog: the portrait with the name (marker "portrait")
     slides in from the left and brightens while the hero talks ("dialog_start"), dimming again
     ("dialog_stop"). The speech cloud ("cloud" with its "text") waits off screen until the hero
     talks, then slides in from the far left to the right of the portrait, above the keeper's cloud
     and clear of both portraits; it slides in again with each new line of his. -->
<scene>
  <resource name="dialog_window_hero" type="resource_scene">
    <geometry name="portrait" marker="*" model="dialogs.portrait" motion="dialogs.hero_body" sort="150"
              local="1 0 0  0 1 0  0 0 1  150 390 -20">
      <animation name="move_in"/><animation name="dialog_start"/>
      <animation name="dialog_stop"/><animation name="move_out"/>
      <text name="name" model="dialogs.name_area" font_id="24" alignment="cc" text_color="0.1 0.1 0.2 1"
            sort="151" text="Hero" local="1 0 0  0 1 0  0 0 1  0 -100 -1"/>
    </geometry>
    <geometry name="cloud" model="dialogs.cloud" motion="dialogs.hero_cloud" color="0.96 0.94 0.86 1"
              sort="150" local="1 0 0  0 1 0  0 0 1  510 460 -20">
      <animation name="move_in"/><animation name="dialog_start"/>
      <animation name="dialog_stop"/><animation name="move_out"/>
      <text name="text" model="dialogs.cloud_text" font_id="24" alignment="cc" text_color="0.1 0.1 0.25 1"
            sort="151" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
    </geometry>
  </resource>
</scene>
