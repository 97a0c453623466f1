<!-- The yes/no box: the game dimmed behind a centred panel with a title, a question and the buttons
     "yes" and "no" (markers); Enter answers yes, Escape no. Design coordinates (1024 x 768, y up);
     graphics from the graphics scene "boxes", the button labels from the text table "box_texts". -->
<scene>
  <resource name="window_yn" type="resource_scene">
    <geometry name="dim" model="boxes.dim" color="0 0 0 0.55" local="1 0 0  0 1 0  0 0 1  512 384 -50"/>
    <geometry name="panel" model="boxes.panel" local="1 0 0  0 1 0  0 0 1  512 384 -55"/>
    <text name="title" marker="title" model="boxes.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          local="1 0 0  0 1 0  0 0 1  512 500 -60"/>
    <text name="message" marker="message" model="boxes.message_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 410 -60"/>
    <button name="yes" marker="yes" model="boxes.button" local="1 0 0  0 1 0  0 0 1  400 290 -60">
      <text name="label" model="boxes.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="box\labels\yes" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="no" marker="no" model="boxes.button" local="1 0 0  0 1 0  0 0 1  624 290 -60">
      <text name="label" model="boxes.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="box\labels\no" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
