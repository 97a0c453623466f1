<!-- The extras hub: a panel over the main menu with the buttons to the skulls room, the
     achievements and the extras room, and the way back. Design coordinates (1024 x 768, y up);
     graphics from the graphics scene "extras", texts from the text table "extras_texts". -->
<scene>
  <resource name="menu_extra" type="resource_scene">
    <object name="life" motion="extras.fade" local="1 0 0  0 1 0  0 0 1  0 0 0">
      <geometry name="dim" model="extras.screen" color="0 0 0 0.6" local="1 0 0  0 1 0  0 0 1  512 384 -20"/>
      <geometry name="panel" model="extras.panel" color="0.14 0.12 0.24 1" local="1 0 0  0 1 0  0 0 1  512 384 -22"/>
      <text name="title" model="extras.big_label" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="extras\labels\hub_title" local="1 0 0  0 1 0  0 0 1  512 570 -25"/>
      <button name="skulls" marker="skulls" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  512 480 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\skulls" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
      <button name="achivs" marker="achivs" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  512 380 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\achievements" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
      <button name="extras" marker="extras" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  512 280 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\extras" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
      <button name="exit" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  512 195 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
    </object>
  </resource>
</scene>
