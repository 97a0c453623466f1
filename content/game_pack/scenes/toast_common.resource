<!-- The ordinary toast: a plate along the top of the screen that slides in ("appear"), stays for a
     moment ("working") and slides out ("disappear"); its text (marker "text") is set by game_toast. -->
<scene>
  <resource name="toast_common" type="resource_scene">
    <object name="slide" motion="notices.toast_slide" local="1 0 0  0 1 0  0 0 1  512 700 -80">
      <animation name="appear"/>
      <animation name="working"/>
      <animation name="disappear"/>
      <geometry name="plate" model="notices.toast_plate" color="0.1 0.16 0.3 1" sort="350"/>
      <text name="text" marker="*" model="notices.toast_text_area" font_id="24" alignment="cc"
            text_color="1 1 0.85 1" sort="351" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </object>
  </resource>
</scene>
