<!-- The wrong-click window of a hidden-object search: a red line on a dark plate, both fading out over
     two seconds. The plate keeps the line readable over any room's wall and things. -->
<scene>
  <resource name="wrong_click" type="resource_scene">
    <geometry name="plate" model="hidden.wrong_plate" motion="hidden.wrong_plate" color="0.12 0.05 0.05 1"
              local="1 0 0  0 1 0  0 0 1  512 400 6"/>
    <text name="line" model="hidden.wrong_area" motion="hidden.wrong_show" font_id="24" alignment="cc"
          text_color="1 0.4 0.4 1" text="Too many wrong clicks!" local="1 0 0  0 1 0  0 0 1  512 400 5"/>
  </resource>
</scene>
