<!-- The text list of a hidden-object search: six lines in three columns, one per kind of item. -->
<scene>
  <resource name="ispy_field_text" type="resource_scene">
    <geometry name="band" model="hidden.list_back" collision="hidden.list_back_hit" color="0.08 0.08 0.12 0.85" local="1 0 0  0 1 0  0 0 1  512 150 30"/>
    <text name="ispy_text_1" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  200 168 20"/>
    <text name="ispy_text_2" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 168 20"/>
    <text name="ispy_text_3" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  824 168 20"/>
    <text name="ispy_text_4" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  200 132 20"/>
    <text name="ispy_text_5" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 132 20"/>
    <text name="ispy_text_6" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  824 132 20"/>
  </resource>
</scene>
