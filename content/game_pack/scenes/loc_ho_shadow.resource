<!-- The silhouette room, "loc_ho_shadow": a silhouette search; only the items whose silhouettes show in
     the strip can be found, and the strip slides on after each find; the door leads to the selection rooms. -->
<scene>
  <resource name="loc_ho_shadow" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.22 0.32 0.26 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The silhouette room" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Find the shapes shown below. The door leads on." local="1 0 0  0 1 0  0 0 1  512 680 10"/>
    <geometry name="vase" marker="vase" model="hidden.vase" collision="hidden.item_tall_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  160 420 50"/>
    <geometry name="bell" marker="bell" model="hidden.bell" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  380 600 50"/>
    <geometry name="boot" marker="boot" model="hidden.boot" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  600 300 50"/>
    <geometry name="comb" marker="comb" model="hidden.comb" collision="hidden.item_wide_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  820 580 50"/>
    <geometry name="fork" marker="fork" model="hidden.fork" collision="hidden.item_tall_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  300 280 50"/>
    <geometry name="mask" marker="mask" model="hidden.mask" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  680 450 50"/>
    <geometry name="door" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  950 400 60"/>
  </resource>
</scene>
