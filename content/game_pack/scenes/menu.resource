<!-- The sample menu ("velmor -form menu"): one control of every button kind with its label, a status
     line that names the last control clicked (a frame sized to its localized text), and a zoomer over a picture (double click to zoom in,
     drag to pan, double click again to zoom out). Design coordinates (1024 x 768, y up); graphics
     from the graphics scene "menu", texts from the text table "menu_texts". -->
<scene>
  <resource name="menu" type="resource_scene">
    <geometry name="panel" model="menu.panel" local="1 0 0  0 1 0  0 0 1  290 384 50"/>
    <text name="title" model="menu.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          text_id="menu\labels\title" local="1 0 0  0 1 0  0 0 1  290 700 -10"/>

    <button name="plain" model="menu.button" local="1 0 0  0 1 0  0 0 1  150 630 0">
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="menu\labels\plain" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>

    <button_text name="text_button" model="menu.label_area" font_id="24" alignment="lc"
                 text_id="menu\labels\text_button" local="1 0 0  0 1 0  0 0 1  150 560 -10"/>

    <button_check name="check" model="menu.check" local="1 0 0  0 1 0  0 0 1  70 490 0"/>
    <text name="check_label" model="menu.label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
          text_id="menu\labels\check" local="1 0 0  0 1 0  0 0 1  200 490 -10"/>

    <object name="radios">
      <button_radio name="radio_a" model="menu.check" radio="true" local="1 0 0  0 1 0  0 0 1  70 430 0"/>
      <button_radio name="radio_b" model="menu.check" local="1 0 0  0 1 0  0 0 1  70 370 0"/>
    </object>
    <text name="radio_a_label" model="menu.label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
          text_id="menu\labels\radio_a" local="1 0 0  0 1 0  0 0 1  200 430 -10"/>
    <text name="radio_b_label" model="menu.label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
          text_id="menu\labels\radio_b" local="1 0 0  0 1 0  0 0 1  200 370 -10"/>

    <button_anim name="anim" model="menu.anim_button" motion="menu.anim_glow"
                 local="1 0 0  0 1 0  0 0 1  150 300 0">
      <animation name="mouse_over" loop="true"/>
      <animation name="pushed"/>
      <animation name="normal"/>
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="0 0 0 1"
            text_id="menu\labels\anim" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button_anim>

    <button_menu name="menu_entry" model="menu.label_area" font_id="16" alignment="cc"
                 text_id="menu\labels\menu_entry" local="1 0 0  0 1 0  0 0 1  150 230 -10">
      <geometry name="selection" model="menu.selection" color="1 1 1 0.5" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
    </button_menu>

    <frame name="status" model="menu.frame" left="6" right="6" top="6" bottom="6" max_size="440"
           alignment="lc" local="1 0 0  0 1 0  0 0 1  50 120 -5">
      <text name="text" font_id="16" text_color="0.6 1 0.6 1" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </frame>

    <clip_rect name="zoom_clip" model="menu.zoom_view" local="1 0 0  0 1 0  0 0 1  760 460 0">
      <object name="zoom_origin" local="1 0 0  0 1 0  0 0 1  -240 -160 0">
        <zoomer name="zoomer">
          <geometry name="picture" model="menu.picture" local="1 0 0  0 1 0  0 0 1  512 384 10"/>
        </zoomer>
      </object>
    </clip_rect>
    <text name="zoom_hint" model="menu.status_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text_id="menu\labels\zoom_hint" local="1 0 0  0 1 0  0 0 1  760 270 -10"/>
  </resource>
</scene>
