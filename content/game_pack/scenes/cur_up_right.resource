<!-- The hint scene over the way back out of a close-up (its "back" object): an arrow up and to the
     right that pulses while "main" fades it out in 3 s. -->
<scene>
  <resource name="cur_up_right" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="arrow" model="hints.arrow" color="1 0.9 0.3 1" local="0.7 0.7 0  -0.7 0.7 0  0 0 1  0 0 0"/>
      </object>
    </object>
  </resource>
</scene>
