<!-- Effects of the sample game: technique "default" of "lantern_fx" is the lantern light. Without
     shaders (the game's own start-up) the set holds no shader and drawables ignore it. -->
<effects>
  <resource name="lantern_fx" type="geffect">
    <t tech="default" shader="lantern_glow"/>
  </resource>
</effects>
