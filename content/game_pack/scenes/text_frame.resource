<!-- The tooltip ("text_frame"): the framed text (marker "frame", nine-slice "menu.frame" with its
     "text" child) and the two pointer-side tails (markers "left" and "right"); the code moves the
     frame under the tail it uses. -->
<scene>
  <resource name="text_frame" type="resource_scene">
    <geometry name="left" marker="*" model="panel.tail" sort="200"/>
    <geometry name="right" marker="*" model="panel.tail" sort="200"/>
    <frame name="frame" marker="*" model="menu.frame" left="6" right="6" top="6" bottom="6" max_size="320"
           sort="200">
      <text name="text" font_id="16" text_color="1 1 0.8 1" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </frame>
  </resource>
</scene>
