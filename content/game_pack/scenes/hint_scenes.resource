<!-- The hint scenes the panel shows over a hint's target: "hint" (a ring that pulses or swells,
     chosen at random, over the object to use), "hint_inventory" (over the strip item to use),
     "cur_up_right" (the way back out of a close-up) and "cur_left" / "cur_right" (over an exit whose
     cursor they are named after). Each fades out with its "main" in 3 s and is then deleted. -->
<scene>
  <resource name="hint" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <object name="swell" motion="hints.hint_swell">
          <animation name="hint_2" speed="3"/>
          <geometry name="ring" model="hints.ring" color="1 0.9 0.3 1"/>
        </object>
      </object>
      <object name="defaults" marker="defaults" sound="hint_charged"/>
    </object>
  </resource>
  <resource name="hint_inventory" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="ring" model="hints.ring" color="0.5 1 0.5 1"/>
      </object>
    </object>
  </resource>
  <resource name="cur_up_right" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="arrow" model="hints.arrow" color="1 0.9 0.3 1" local="0.7 0.7 0  -0.7 0.7 0  0 0 1  0 0 0"/>
      </object>
    </object>
  </resource>
  <resource name="cur_left" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="arrow" model="hints.arrow" color="0.5 1 0.5 1" local="-1 0 0  0 1 0  0 0 1  0 0 0"/>
      </object>
    </object>
  </resource>
  <resource name="cur_right" type="resource_scene">
    <object name="fade" motion="hints.hint_main">
      <animation name="main" speed="3"/>
      <object name="pulse" motion="hints.hint_pulse">
        <animation name="hint_1" speed="3"/>
        <geometry name="arrow" model="hints.arrow" color="0.5 1 0.5 1"/>
      </object>
    </object>
  </resource>
</scene>
