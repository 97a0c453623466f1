<!-- The game panel ("games_panel"): a bar along the bottom with the hint button on the left (its
     gauge fills and its bulb lights up as it charges), the inventory strip (eight places, six in
     view, scrolled by the arrows through the panel's animations move1 ... move4; found items fly to
     "inv_panel_title" in its middle), the travel-map button and the menu and diary buttons on the
     right.
     Graphics from the graphics scenes "panel", "inventory" and "menu"; texts from "panel_texts". -->
<scene>
  <resource name="games_panel" type="resource_scene">
    <geometry name="bar" model="panel.bar" collision="panel.bar_hit" local="1 0 0  0 1 0  0 0 1  512 55 20"/>
    <hint_actor name="hint" marker="hint_region" model="panel.hint" snd_activate="button" snd_ready="button"
                snd_denied="button" local="1 0 0  0 1 0  0 0 1  70 55 0">
      <!-- The charge: the gauge in the tile's groove and the bulb's light follow it; the rays come
           when the button is charged (the motions in the graphics scene "panel" tell the clips). -->
      <geometry name="gauge" model="panel.hint_gauge" motion="panel.hint_gauge" color="0.85 0.45 0.1 1"
                local="1 0 0  0 1 0  0 0 1  30.2 -30.9 -1"/>
      <geometry name="light" model="panel.hint_lit" motion="panel.hint_light" color="1 1 1 0"
                local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
      <geometry name="rays" model="panel.hint_rays" motion="panel.hint_rays" color="1 1 1 0"
                local="1 0 0  0 1 0  0 0 1  -8.4 9.8 -3"/>
    </hint_actor>
    <object name="inv_panel" local="1 0 0  0 1 0  0 0 1  0 0 0">
      <geometry name="place_back_1" model="panel.place" local="1 0 0  0 1 0  0 0 1  250 55 8"/>
      <geometry name="place_back_2" model="panel.place" local="1 0 0  0 1 0  0 0 1  340 55 8"/>
      <geometry name="place_back_3" model="panel.place" local="1 0 0  0 1 0  0 0 1  430 55 8"/>
      <geometry name="place_back_4" model="panel.place" local="1 0 0  0 1 0  0 0 1  520 55 8"/>
      <geometry name="place_back_5" model="panel.place" local="1 0 0  0 1 0  0 0 1  610 55 8"/>
      <geometry name="place_back_6" model="panel.place" local="1 0 0  0 1 0  0 0 1  700 55 8"/>
      <object name="inv_panel_title" local="1 0 0  0 1 0  0 0 1  475 60 0"/>
      <clip_rect name="clip_rect" model="panel.clip_area" local="1 0 0  0 1 0  0 0 1  475 55 0">
        <object name="strip" motion="panel.strip_move" local="1 0 0  0 1 0  0 0 1  -475 0 0">
          <inventory name="place_1" model="inventory.key" local="1 0 0  0 1 0  0 0 1  250 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_2" model="inventory.key" local="1 0 0  0 1 0  0 0 1  340 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_3" model="inventory.key" local="1 0 0  0 1 0  0 0 1  430 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_4" model="inventory.key" local="1 0 0  0 1 0  0 0 1  520 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_5" model="inventory.key" local="1 0 0  0 1 0  0 0 1  610 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_6" model="inventory.key" local="1 0 0  0 1 0  0 0 1  700 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_7" model="inventory.key" local="1 0 0  0 1 0  0 0 1  790 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
          <inventory name="place_8" model="inventory.key" local="1 0 0  0 1 0  0 0 1  880 0 0">
            <text name="text" model="panel.count_area" font_id="16" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  18 -28 -5"/>
            <geometry name="selection" model="panel.selection" local="1 0 0  0 1 0  0 0 1  0 0 2"/>
          </inventory>
        </object>
      </clip_rect>
    </object>
    <!-- The hidden-object search shows its list here, in a band above the bar. -->
    <object name="ispy_panel" usual_font_id="16" interactive_font_id="24" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
    <button name="left" marker="moveleft" model="panel.arrow" local="1 0 0  0 1 0  0 0 1  180 55 0"/>
    <button name="right" marker="moveright" model="panel.arrow" local="1 0 0  0 1 0  0 0 1  770 55 0"/>
    <button name="map" marker="map" model="panel.map_button" local="1 0 0  0 1 0  0 0 1  840 55 0"/>
    <button name="menu" marker="menu" model="panel.button" local="1 0 0  0 1 0  0 0 1  950 80 0">
      <text name="label" model="panel.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="panel\labels\menu" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <diary_button name="diary" marker="note" model="panel.button" motion="diary.note_look"
                  local="1 0 0  0 1 0  0 0 1  950 30 0">
      <text name="label" model="panel.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="panel\labels\diary" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </diary_button>
    <object name="guide_root" marker="guide_root">
      <button name="guide" marker="guide" model="panel.button" local="1 0 0  0 1 0  0 0 1  64 745 0">
        <text name="label" model="panel.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
              text_id="guide\labels\guide" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </object>
  </resource>
</scene>
