<!-- The sample's one location: the splash picture as its background. Its script is "sample_room". -->
<scene>
  <resource name="sample_room" type="resource_scene">
    <geometry name="background" model="splash.picture" color="0.6 0.6 0.7 1"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
  </resource>
</scene>
