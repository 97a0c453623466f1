<!-- The darkening backdrop that a close-up puts behind itself when its own scene has none. -->
<scene>
  <resource name="kp_dark" type="resource_scene">
    <geometry name="kp_dark" marker="kp_dark" model="locations.dark" color="0 0 0 0.55"
              local="1 0 0  0 1 0  0 0 1  512 384 40"/>
  </resource>
</scene>
