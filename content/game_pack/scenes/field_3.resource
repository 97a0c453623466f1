<!-- The picture list of a grouped hidden-object search: an entry per item (marked with the item's
     name, turning green on "found") and a badge per group that lights up when the group is complete. -->
<scene>
  <resource name="field_3" type="resource_scene">
    <geometry name="band" model="hidden.list_back" collision="hidden.list_back_hit" color="0.08 0.08 0.12 0.85" local="1 0 0  0 1 0  0 0 1  512 150 30"/>
    <geometry name="entry_lamp_base" marker="lamp_base" model="hidden.swatch" motion="hidden.entry_found"
              color="0.85 0.85 0.85 1" local="1 0 0  0 1 0  0 0 1  110 135 20">
      <text name="label" model="hidden.entry_label" font_id="16" alignment="cl" text_color="1 1 1 1"
            text="Lamp base" local="1 0 0  0 1 0  0 0 1  85 0 -1"/>
    </geometry>
    <geometry name="entry_lamp_shade" marker="lamp_shade" model="hidden.swatch" motion="hidden.entry_found"
              color="0.85 0.85 0.85 1" local="1 0 0  0 1 0  0 0 1  280 135 20">
      <text name="label" model="hidden.entry_label" font_id="16" alignment="cl" text_color="1 1 1 1"
            text="Lamp shade" local="1 0 0  0 1 0  0 0 1  85 0 -1"/>
    </geometry>
    <geometry name="entry_clock_face" marker="clock_face" model="hidden.swatch" motion="hidden.entry_found"
              color="0.85 0.85 0.85 1" local="1 0 0  0 1 0  0 0 1  450 135 20">
      <text name="label" model="hidden.entry_label" font_id="16" alignment="cl" text_color="1 1 1 1"
            text="Clock face" local="1 0 0  0 1 0  0 0 1  85 0 -1"/>
    </geometry>
    <geometry name="entry_clock_hand" marker="clock_hand" model="hidden.swatch" motion="hidden.entry_found"
              color="0.85 0.85 0.85 1" local="1 0 0  0 1 0  0 0 1  620 135 20">
      <text name="label" model="hidden.entry_label" font_id="16" alignment="cl" text_color="1 1 1 1"
            text="Clock hand" local="1 0 0  0 1 0  0 0 1  85 0 -1"/>
    </geometry>
    <geometry name="entry_ring" marker="ring" model="hidden.swatch" motion="hidden.entry_found"
              color="0.85 0.85 0.85 1" local="1 0 0  0 1 0  0 0 1  790 135 20">
      <text name="label" model="hidden.entry_label" font_id="16" alignment="cl" text_color="1 1 1 1"
            text="Ring" local="1 0 0  0 1 0  0 0 1  85 0 -1"/>
    </geometry>
    <!-- A badge's name is drawn in its own colour times the badge's (a child takes its parent's
         colour): black, it reads on the grey badge and on the lit gold one alike. -->
    <geometry name="badge_lamp" model="hidden.badge" motion="hidden.badge_lamp" color="0.55 0.55 0.55 1" local="1 0 0  0 1 0  0 0 1  300 175 20">
      <text name="label" model="hidden.badge" font_id="16" alignment="cc" text_color="0 0 0 1" text="Lamp" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
    </geometry>
    <geometry name="badge_clock" model="hidden.badge" motion="hidden.badge_clock" color="0.55 0.55 0.55 1" local="1 0 0  0 1 0  0 0 1  700 175 20">
      <text name="label" model="hidden.badge" font_id="16" alignment="cc" text_color="0 0 0 1" text="Clock" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
    </geometry>
  </resource>
</scene>
