<!-- The counting sentence of a hidden-object search: one line. -->
<scene>
  <resource name="ispy_field_enumeration" type="resource_scene">
    <geometry name="band" model="hidden.list_back" collision="hidden.list_back_hit" color="0.08 0.08 0.12 0.85" local="1 0 0  0 1 0  0 0 1  512 150 30"/>
    <text name="ispy_text_1" model="hidden.sentence" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 150 20"/>
  </resource>
</scene>
