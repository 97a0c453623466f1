<!-- The selection list of a hidden-object search: the target's name, then a page of four lines. -->
<scene>
  <resource name="field_sel" type="resource_scene">
    <geometry name="band" model="hidden.list_back" collision="hidden.list_back_hit" color="0.08 0.08 0.12 0.85" local="1 0 0  0 1 0  0 0 1  512 150 30"/>
    <text name="ispy_text_1" model="hidden.head_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 172 20"/>
    <text name="ispy_text_2" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  150 132 20"/>
    <text name="ispy_text_3" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  390 132 20"/>
    <text name="ispy_text_4" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  630 132 20"/>
    <text name="ispy_text_5" model="hidden.list_line" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  870 132 20"/>
  </resource>
</scene>
