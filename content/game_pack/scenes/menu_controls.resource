<!-- The sample's input controls and effects ("velmor -form menu_controls -play main"): an edit box,
     a slider, a scroll list taller than its view, a rotation knob, the looping particle effect
     "sparks", the animated texture "ring" on a quad, and an interactive geometry that steps
     through its states with the click sound and sets off the particle effect "burst". Design coordinates (1024 x 768, y up); graphics from
     the graphics scene "menu", texts from the text table "menu_texts". -->
<scene>
  <resource name="menu_controls" type="resource_scene">
    <geometry name="panel" model="menu.panel" local="1 0 0  0 1 0  0 0 1  290 384 50"/>
    <text name="title" model="menu.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          text_id="menu_controls\labels\title" local="1 0 0  0 1 0  0 0 1  290 700 -10"/>

    <editbox name="name_box" model="menu.status_area" font_id="16" alignment="lc" text_color="1 1 1 1"
             max_length="20" local="1 0 0  0 1 0  0 0 1  290 630 -10"/>

    <slider name="volume" model="menu.track" min="0" max="10" local="1 0 0  0 1 0  0 0 1  290 560 0">
      <geometry name="track" object="track" model="menu.track" local="1 0 0  0 1 0  0 0 1  0 0 5"/>
      <geometry name="knob" object="button" model="menu.knob" local="1 0 0  0 1 0  0 0 1  -138 0 -5"/>
    </slider>

    <!-- Eight rows of 40 in a view 180 high: the list scrolls by dragging it up and down. -->
    <scroll_controller name="list" model="menu.list_view" vertical="true" local="1 0 0  0 1 0  0 0 1  60 470 0">
      <geometry name="item_1" model="menu.list_item" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_2" model="menu.list_item_b" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_3" model="menu.list_item" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_4" model="menu.list_item_b" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_5" model="menu.list_item" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_6" model="menu.list_item_b" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_7" model="menu.list_item" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      <geometry name="item_8" model="menu.list_item_b" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
    </scroll_controller>

    <rotation name="dial" model="menu.dial" motion="menu.dial_turn" local="1 0 0  0 1 0  0 0 1  430 380 0">
      <geometry name="pointer" model="menu.knob" local="1 0 0  0 1 0  0 0 1  0 30 -5"/>
    </rotation>

    <!-- A click glows the lamp with the click sound, sets off the burst, then presses and releases it. -->
    <interactive_geometry name="lamp" model="menu.button" motion="menu.anim_glow"
                          states="mouse_over:button;boom;pushed;normal" local="1 0 0  0 1 0  0 0 1  290 200 0">
      <particles name="burst" effect="sample.burst" local="1 0 0  0 1 0  0 0 1  470 200 -20"/>
    </interactive_geometry>

    <frame name="status" model="menu.frame" left="6" right="6" top="6" bottom="6" max_size="440"
           alignment="lc" local="1 0 0  0 1 0  0 0 1  50 90 -5">
      <text name="text" font_id="16" text_color="0.6 1 0.6 1" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </frame>

    <particles name="sparks" effect="sample.sparks" local="1 0 0  0 1 0  0 0 1  760 560 -20"/>
    <anim_object name="ring" model="menu.screen" source="ring" local="1 0 0  0 1 0  0 0 1  760 200 0"/>
  </resource>
</scene>
