<!-- The close-up of the hall's picture: a latch that shows or hides a note, and a back button. A
     press outside its background closes it too. -->
<scene>
  <resource name="loc_hall_closeup" type="resource_scene">
    <geometry name="background" model="locations.closeup" collision="locations.closeup_hit"
              color="0.22 0.4 0.6 1" local="1 0 0  0 1 0  0 0 1  512 384 30"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
          text="The picture, close up" local="1 0 0  0 1 0  0 0 1  512 560 20"/>
    <geometry name="latch" model="locations.latch" collision="locations.latch_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  420 360 25"/>
    <text name="note" model="locations.label_area" font_id="16" alignment="cc" text_color="1 1 0.6 1"
          text="Behind the latch: a note that says 'yard'" visible="false"
          local="1 0 0  0 1 0  0 0 1  512 250 20"/>
    <button name="close" marker="back" model="locations.close_button" collision="locations.button_hit"
            color="0.8 0.2 0.2 1" local="1 0 0  0 1 0  0 0 1  760 560 20"/>
  </resource>
</scene>
