<!-- The hint scene over the strip item a "use" hint points at: a green ring that pulses while
     "main" fades it out in 3 s. -->
<scene>
  <resource name="hint_inventory" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="ring" model="hints.ring" color="0.5 1 0.5 1"/>
      </object>
    </object>
  </resource>
</scene>
