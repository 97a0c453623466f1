<!-- The travel map's help ("hint_global_map"): an information box over the map with its title
     (marker title), its text (marker message) and the button that closes it (marker ok). -->
<scene>
  <resource name="hint_global_map" type="resource_scene">
    <geometry name="panel" model="diary.hint_panel" color="0.2 0.22 0.3 0.95" sort="30" local="1 0 0  0 1 0  0 0 1  512 400 -1300"/>
    <text name="title" marker="title" model="diary.wide_title" font_id="24" alignment="cc" text_color="1 1 0.7 1" sort="30"
          text_id="map\labels\help_title" local="1 0 0  0 1 0  0 0 1  512 510 -1310"/>
    <text name="message" marker="message" model="diary.message_area" font_id="16" alignment="ct" text_color="1 1 1 1" sort="30"
          text_id="map\labels\help_text" local="1 0 0  0 1 0  0 0 1  512 410 -1310"/>
    <button name="ok" marker="ok" model="diary.button" sort="30" local="1 0 0  0 1 0  0 0 1  512 300 -1310">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" sort="30"
            text_id="map\labels\ok" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
