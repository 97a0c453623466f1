<!-- The game's black screen between the menu and a location: the object marked "black" turns black
     ("standby") and clears again ("fadeout"). -->
<scene>
  <resource name="loading_screen" type="resource_scene">
    <geometry name="black" marker="*" model="splash.black" motion="splash.fader" color="0 0 0 1"
              local="1 0 0  0 1 0  0 0 1  512 384 -50">
      <animation name="standby"/>
      <animation name="fadeout"/>
    </geometry>
  </resource>
</scene>
