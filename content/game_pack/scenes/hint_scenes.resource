<!-- The hint scene "hint" that the panel shows over a hint's target: a ring that pulses or swells,
     chosen at random, over the object to use; it fades out with its "main" in 3 s and is then
     deleted. A descriptor makes one resource, so the other hint scenes have files of their own:
     hint_inventory, cur_up_right, cur_left and cur_right. -->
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
</scene>
