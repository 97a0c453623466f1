<!-- The toast for rare finds: a gold plate that slides in and stays until its "Close" button (marker
     "close") is clicked; it has no "working" animation. -->
<scene>
  <resource name="toast_gold" type="resource_scene">
    <object name="slide" motion="notices.toast_slide_wait" local="1 0 0  0 1 0  0 0 1  512 700 -80">
      <animation name="appear"/>
      <animation name="disappear"/>
      <geometry name="plate" model="notices.toast_plate" color="0.95 0.78 0.3 1" sort="350"/>
      <text name="text" marker="*" model="notices.toast_text_area" font_id="24" alignment="cc"
            text_color="0.2 0.1 0 1" sort="351" local="1 0 0  0 1 0  0 0 1  -50 0 -5"/>
      <button name="close" marker="*" model="notices.toast_button" sort="351"
              local="1 0 0  0 1 0  0 0 1  280 0 -5">
        <text name="label" model="notices.toast_label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
              text_id="notices\labels\close" sort="352" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
    </object>
  </resource>
</scene>
