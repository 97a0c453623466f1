<!-- The list room, "loc_ho_list": a hidden-object search for three keys told as one counting sentence,
     then a text list of a coin, a feather and two cups; the door leads to the group room. -->
<scene>
  <resource name="loc_ho_list" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.25 0.3 0.4 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The list room" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Find what the list asks for. The door leads on." local="1 0 0  0 1 0  0 0 1  512 680 10"/>
    <geometry name="key_a" marker="key_a" model="hidden.key" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  150 560 50"/>
    <geometry name="key_b" marker="key_b" model="hidden.key" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  420 300 50"/>
    <geometry name="key_c" marker="key_c" model="hidden.key" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  760 620 50"/>
    <geometry name="coin" marker="coin" model="hidden.coin" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  300 430 50"/>
    <geometry name="feather" marker="feather" model="hidden.feather" collision="hidden.item_tall_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  620 480 50"/>
    <geometry name="cup_a" marker="cup_a" model="hidden.cup" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  820 300 50"/>
    <geometry name="cup_b" marker="cup_b" model="hidden.cup" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  560 620 50"/>
    <geometry name="door" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  950 400 60"/>
  </resource>
</scene>
