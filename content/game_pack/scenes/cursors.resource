<!-- The drawn mouse cursors: one child per cursor, named as the configuration's cursor entries. -->
<scene>
  <resource name="cursors" type="resource_scene">
    <geometry name="cursor" model="splash.cursor_arrow" motion="splash.cursor_idle"
              local="1 0 0  0 1 0  0 0 1  0 0 0">
      <animation name="idle" loop="true"/>
    </geometry>
    <geometry name="cur_left" model="splash.cursor_arrow" motion="splash.cursor_idle" color="0.5 1 0.5 1"
              local="-1 0 0  0 1 0  0 0 1  0 0 0">
      <animation name="idle" loop="true"/>
    </geometry>
    <geometry name="cur_right" model="splash.cursor_arrow" motion="splash.cursor_idle" color="0.5 1 0.5 1"
              local="1 0 0  0 1 0  0 0 1  0 0 0">
      <animation name="idle" loop="true"/>
    </geometry>
    <geometry name="cur_wrong_click" model="splash.cursor_arrow" motion="splash.cursor_idle" color="1 0.3 0.3 1"
              local="1 0 0  0 1 0  0 0 1  0 0 0">
      <animation name="idle" loop="false"/>
    </geometry>
  </resource>
</scene>
