<!-- The collect effect played over a found hidden object (game_ispy_effect without a name): a ring
     swells in over the object ("appear"), the object's picture flies to its place in the list while
     shrinking ("eff_fly" with "scale", the effect's "working"), and the ring shrinks away
     ("disappear"); the holder two levels down shows the picture while the ring is up. -->
<scene>
  <resource name="ispy_collect_default" type="resource_scene">
    <object name="glow" motion="hints.collect_glow">
      <animation name="appear" speed="0.2"/>
      <animation name="disappear" speed="0.3"/>
      <geometry name="ring" model="hints.ring" color="1 1 0.6 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <object name="frame"><eff_holder name="picture"/></object>
    </object>
    <eff_fly name="fly" scale="true"/>
    <object name="defaults" marker="defaults" sound_main="" sound_appear="button" sound_working="" sound_disappear=""/>
  </resource>
</scene>
