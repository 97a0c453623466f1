<!-- The selection room "loc_ho_select16": a paged search of 16 listed items, four to a page, after which
     the painted plate under the last find shows and ends the search; each thing found hops into its
     place in the tray below them ("slide"); the door leads on. -->
<scene>
  <resource name="loc_ho_select16" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.28 0.3 0.22 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 1 0.8 1"
          text="The selection room (16)" local="1 0 0  0 1 0  0 0 1  512 720 10"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Find the listed things page by page, then the plate." local="1 0 0  0 1 0  0 0 1  512 680 10"/>
    <geometry name="tray" model="hidden.tray" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  480 238 70"/>
    <geometry name="plate_1" marker="plate_1" model="hidden.plate" collision="hidden.plate_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  140 570 45"/>
    <geometry name="plate_2" marker="plate_2" model="hidden.plate" collision="hidden.plate_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  360 570 45"/>
    <geometry name="plate_3" marker="plate_3" model="hidden.plate" collision="hidden.plate_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  580 570 45"/>
    <geometry name="plate_4" marker="plate_4" model="hidden.plate" collision="hidden.plate_hit" color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  800 570 45"/>
    <geometry name="thing_1" marker="thing_1" model="hidden.thing_1" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_1" local="1 0 0  0 1 0  0 0 1  140 300 50"/>
    <geometry name="thing_2" marker="thing_2" model="hidden.thing_2" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_2" local="1 0 0  0 1 0  0 0 1  360 300 50"/>
    <geometry name="thing_3" marker="thing_3" model="hidden.thing_3" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_3" local="1 0 0  0 1 0  0 0 1  580 300 50"/>
    <geometry name="thing_4" marker="thing_4" model="hidden.thing_4" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_4" local="1 0 0  0 1 0  0 0 1  800 300 50"/>
    <geometry name="thing_5" marker="thing_5" model="hidden.thing_5" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_5" local="1 0 0  0 1 0  0 0 1  140 390 50"/>
    <geometry name="thing_6" marker="thing_6" model="hidden.thing_6" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_6" local="1 0 0  0 1 0  0 0 1  360 390 50"/>
    <geometry name="thing_7" marker="thing_7" model="hidden.thing_7" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_7" local="1 0 0  0 1 0  0 0 1  580 390 50"/>
    <geometry name="thing_8" marker="thing_8" model="hidden.thing_8" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_8" local="1 0 0  0 1 0  0 0 1  800 390 50"/>
    <geometry name="thing_9" marker="thing_9" model="hidden.thing_9" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_9" local="1 0 0  0 1 0  0 0 1  140 480 50"/>
    <geometry name="thing_10" marker="thing_10" model="hidden.thing_10" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_10" local="1 0 0  0 1 0  0 0 1  360 480 50"/>
    <geometry name="thing_11" marker="thing_11" model="hidden.thing_11" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_11" local="1 0 0  0 1 0  0 0 1  580 480 50"/>
    <geometry name="thing_12" marker="thing_12" model="hidden.thing_12" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_12" local="1 0 0  0 1 0  0 0 1  800 480 50"/>
    <geometry name="thing_13" marker="thing_13" model="hidden.thing_13" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_13" local="1 0 0  0 1 0  0 0 1  140 570 50"/>
    <geometry name="thing_14" marker="thing_14" model="hidden.thing_14" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_14" local="1 0 0  0 1 0  0 0 1  360 570 50"/>
    <geometry name="thing_15" marker="thing_15" model="hidden.thing_15" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_15" local="1 0 0  0 1 0  0 0 1  580 570 50"/>
    <geometry name="thing_16" marker="thing_16" model="hidden.thing_16" collision="hidden.item_small_hit" color="1 1 1 1" cursor="cursor" motion="hidden.sel16_16" local="1 0 0  0 1 0  0 0 1  800 570 50"/>
    <geometry name="door" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  950 400 60"/>
  </resource>
</scene>
