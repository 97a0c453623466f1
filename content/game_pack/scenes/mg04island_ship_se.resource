<!-- A warship of the island minigame sailing from the south-east: the course ("ship") moves the boat
     and its cannonball ("ship_smoke") together; the hull ("zorvi") is what the towers hit, and
     "ship_cont" is the gun the cannonball leaves from. -->
<scene>
  <resource name="mg04island_ship_se" type="resource_scene">
    <object sort="1" name="boat" motion="island.course_se" local="1 0 0  0 1 0  0 0 1  1080 60 40">
      <geometry sort="1" name="hull" marker="zorvi" model="island.hull" collision="island.hull_hit" motion="island.hull_fx"
                color="0.55 0.35 0.2 1" local="1 0 0  0 1 0  0 0 1  0 0 0">
        <geometry sort="1" name="sail" model="island.sail" color="0.95 0.95 0.9 1" local="1 0 0  0 1 0  0 0 1  0 28 -1"/>
      </geometry>
      <object sort="1" name="ship_cont" local="1 0 0  0 1 0  0 0 1  -36 14 0"/>
      <geometry sort="1" name="puff" model="island.puff" motion="island.smoke" color="0.8 0.8 0.8 0" local="1 0 0  0 1 0  0 0 1  -36 14 -3">
        <animation name="smoke" loop="true"/>
      </geometry>
    </object>
    <geometry sort="1" name="ship_smoke" model="island.ball" motion="island.course_se" color="0.15 0.15 0.15 1"
              local="1 0 0  0 1 0  0 0 1  1044 74 45"/>
  </resource>
</scene>
