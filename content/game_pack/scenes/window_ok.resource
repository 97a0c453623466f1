<!-- The OK box: the game dimmed behind a centred panel with a title, a message and one button
     (marker "ok"); Escape or Enter answer it too. Design coordinates (1024 x 768, y up); graphics
     from the graphics scene "boxes", the button label from the text table "box_texts". -->
<scene>
  <resource name="window_ok" type="resource_scene">
    <geometry name="dim" model="boxes.dim" color="0 0 0 0.55" local="1 0 0  0 1 0  0 0 1  512 384 -50"/>
    <geometry name="panel" model="boxes.panel" local="1 0 0  0 1 0  0 0 1  512 384 -55"/>
    <text name="title" marker="title" model="boxes.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          local="1 0 0  0 1 0  0 0 1  512 500 -60"/>
    <text name="message" marker="message" model="boxes.message_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 410 -60"/>
    <button name="ok" marker="ok" model="boxes.button" local="1 0 0  0 1 0  0 0 1  512 290 -60">
      <text name="label" model="boxes.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="box\labels\ok" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
