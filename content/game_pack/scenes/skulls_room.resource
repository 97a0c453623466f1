<!-- The skulls room: 26 slots "skull_1" ... "skull_26" (the found skull, or its shadow, and the
     slot's number), the count of found skulls, and the Back button. -->
<scene>
  <resource name="skulls_room" type="resource_scene">
    <geometry name="backdrop" model="achievements.screen" color="0.13 0.1 0.08 1" local="1 0 0  0 1 0  0 0 1  512 384 80"/>
    <text name="title" model="achievements.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.7 1" text_id="skulls\misc\title" local="1 0 0  0 1 0  0 0 1  512 715 -5"/>
    <text name="statistics" model="achievements.status_area" font_id="24" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  512 665 -5"/>
    <object name="skull_1" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  152 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="1" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_2" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  242 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="2" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_3" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  332 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="3" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_4" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  422 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="4" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_5" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  512 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="5" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_6" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  602 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="6" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_7" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  692 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="7" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_8" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  782 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="8" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_9" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  872 560 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="9" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_10" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  152 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="10" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_11" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  242 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="11" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_12" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  332 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="12" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_13" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  422 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="13" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_14" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  512 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="14" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_15" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  602 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="15" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_16" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  692 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="16" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_17" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  782 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="17" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_18" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  872 430 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="18" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_19" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  152 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="19" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_20" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  242 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="20" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_21" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  332 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="21" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_22" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  422 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="22" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_23" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  512 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="23" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_24" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  602 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="24" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_25" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  692 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="25" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <object name="skull_26" motion="achievements.new_mark" local="1 0 0  0 1 0  0 0 1  782 300 40">
      <animation name="new" loop="true"/>
      <geometry name="box" model="achievements.slot" color="0.3 0.24 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
      <geometry name="skull" model="achievements.skull" collision="achievements.skull_hit" color="0.92 0.9 0.8 1" local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="shadow" model="achievements.skull" color="0.2 0.17 0.15 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="number" model="achievements.label" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text="26" local="1 0 0  0 1 0  0 0 1  0 -56 -3"/>
    </object>
    <text name="hint" model="achievements.status_area" font_id="16" alignment="cc" text_color="0.85 0.8 0.7 1" text_id="skulls\misc\hint" local="1 0 0  0 1 0  0 0 1  512 160 -5"/>
    <button name="exit" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  824 90 -5">
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\exit" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
