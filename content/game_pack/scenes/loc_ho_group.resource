<!-- The group room, "loc_ho_group": a collection search whose items form groups (the lamp's base and
     shade, the clock's face and hand, and a ring alone); the door leads to the silhouette room. -->
<scene>
  <resource name="loc_ho_group" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.35 0.28 0.22 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The group room" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Collect the pieces shown below. The door leads on." local="1 0 0  0 1 0  0 0 1  512 680 10"/>
    <geometry name="lamp_base" marker="lamp_base" model="hidden.lamp_base" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" group="lamp" local="1 0 0  0 1 0  0 0 1  180 300 50"/>
    <geometry name="lamp_shade" marker="lamp_shade" model="hidden.lamp_shade" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" group="lamp" local="1 0 0  0 1 0  0 0 1  700 560 50"/>
    <geometry name="clock_face" marker="clock_face" model="hidden.clock_face" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" group="clock" local="1 0 0  0 1 0  0 0 1  420 600 50"/>
    <geometry name="clock_hand" marker="clock_hand" model="hidden.clock_hand" collision="hidden.item_tall_hit" color="1 1 1 1" cursor="cursor" group="clock" local="1 0 0  0 1 0  0 0 1  820 320 50"/>
    <geometry name="ring" marker="ring" model="hidden.ring" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  520 380 50"/>
    <geometry name="door" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  950 400 60"/>
  </resource>
</scene>
