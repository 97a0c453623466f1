<!-- The drawn mouse cursors: one child per cursor, named as the configuration's cursor entries. -->
<scene>
  <resource name="cursors" type="resource_scene">
    <geometry name="cursor" model="splash.cursor_arrow" motion="splash.cursor_idle"
              local="1 0 0  0 1 0  0 0 1  0 0 0">
      <animation name="idle" loop="true"/>
    </geometry>
  </resource>
</scene>
