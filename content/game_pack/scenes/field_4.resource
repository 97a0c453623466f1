<!-- The silhouette strip of a hidden-object search: the strip hangs from the object marked "root" at
     the left edge of the clip rectangle, which shows four silhouettes (places of 100 units) at a time
     within the panel's band. -->
<scene>
  <resource name="field_4" type="resource_scene">
    <geometry name="band" model="hidden.list_back" collision="hidden.list_back_hit" color="0.08 0.08 0.12 0.85" local="1 0 0  0 1 0  0 0 1  512 150 30"/>
    <clip_rect name="window" marker="clip_rect" model="hidden.shadow_clip" local="1 0 0  0 1 0  0 0 1  512 150 20">
      <object name="anchor" marker="root" local="1 0 0  0 1 0  0 0 1  -199 0 0"/>
    </clip_rect>
  </resource>
</scene>
