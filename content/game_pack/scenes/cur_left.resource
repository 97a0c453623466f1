<!-- The hint scene over an exit whose cursor is "cur_left": an arrow to the left that pulses while
     "main" fades it out in 3 s. -->
<scene>
  <resource name="cur_left" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="arrow" model="hints.arrow" color="0.5 1 0.5 1" local="-1 0 0  0 1 0  0 0 1  0 0 0"/>
      </object>
    </object>
  </resource>
</scene>
