<!-- The name box: the game dimmed behind a centred panel with a title, a prompt, a one-line field
     (marker "edit_field") and the buttons "ok" (enabled while the name is not blank; Enter too) and
     "cancel". Design coordinates (1024 x 768, y up); graphics from the graphics scene "boxes", the
     button labels from the text table "box_texts". -->
<scene>
  <resource name="window_create" type="resource_scene">
    <geometry name="dim" model="boxes.dim" color="0 0 0 0.55" local="1 0 0  0 1 0  0 0 1  512 384 -50"/>
    <geometry name="panel" model="boxes.panel" local="1 0 0  0 1 0  0 0 1  512 384 -55"/>
    <text name="title" marker="title" model="boxes.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          local="1 0 0  0 1 0  0 0 1  512 510 -60"/>
    <text name="message" marker="message" model="boxes.title_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          local="1 0 0  0 1 0  0 0 1  512 460 -60"/>
    <geometry name="field" model="boxes.field" color="0.2 0.24 0.36 1" local="1 0 0  0 1 0  0 0 1  512 385 -60"/>
    <editbox name="name" marker="edit_field" model="boxes.field_area" font_id="24" alignment="lc" text_color="1 1 1 1"
             max_length="21" local="1 0 0  0 1 0  0 0 1  512 385 -65"/>
    <button name="ok" marker="ok" model="boxes.button" local="1 0 0  0 1 0  0 0 1  400 290 -60">
      <text name="label" model="boxes.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="box\labels\ok" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="cancel" marker="cancel" model="boxes.button" local="1 0 0  0 1 0  0 0 1  624 290 -60">
      <text name="label" model="boxes.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="box\labels\cancel" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
