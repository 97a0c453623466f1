<!-- The second sample location, "loc_yard": a well (the wrong place for the key), a bird that hops on
     a timer, the standing stones that open the steps minigame, and the gate back to the hall. -->
<scene>
  <resource name="loc_yard" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.3 0.45 0.25 1"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <geometry name="floor" model="locations.floor" color="0.45 0.4 0.3 1"
              local="1 0 0  0 1 0  0 0 1  512 100 90"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The yard" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="The bird hops every few seconds. The gate on the left leads back to the hall."
          local="1 0 0  0 1 0  0 0 1  512 40 10"/>
    <geometry name="well" model="locations.well" collision="locations.well_hit" color="0.5 0.5 0.55 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  600 230 50"/>
    <geometry name="bird" model="locations.bird" collision="locations.bird_hit" motion="locations.bird_hop"
              color="0.2 0.2 0.7 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  300 420 50"/>
    <geometry name="stones" model="locations.lamp" collision="locations.lamp_hit" color="0.75 0.6 0.3 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  880 230 50"/>
    <geometry name="statue" model="locations.lamp" collision="locations.lamp_hit" color="0.6 0.35 0.7 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  480 470 50"/>
    <geometry name="gate" model="locations.door" collision="locations.door_hit" color="0.35 0.25 0.15 1"
              cursor="cur_left" local="1 0 0  0 1 0  0 0 1  80 290 50"/>
  </resource>
</scene>
