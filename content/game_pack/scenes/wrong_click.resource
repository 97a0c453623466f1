<!-- The wrong-click window of a hidden-object search: a red line that fades out over two seconds. -->
<scene>
  <resource name="wrong_click" type="resource_scene">
    <text name="line" model="hidden.wrong_area" motion="hidden.wrong_show" font_id="24" alignment="cc"
          text_color="1 0.4 0.4 1" text="Too many wrong clicks!" local="1 0 0  0 1 0  0 0 1  512 400 5"/>
  </resource>
</scene>
