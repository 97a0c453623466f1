<!-- The extras room: wallpapers, the extra game, the soundtrack and the papercraft models, each
     with a hint in the text frame while pointed at, and the way back to the hub. Design
     coordinates (1024 x 768, y up); graphics from "extras", texts from "extras_texts". -->
<scene>
  <resource name="extra_room" type="resource_scene">
    <geometry name="backdrop" model="extras.screen" color="0.1 0.08 0.18 1" local="1 0 0  0 1 0  0 0 1  512 384 -20"/>
    <text name="title" model="extras.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="extras\labels\room_title" local="1 0 0  0 1 0  0 0 1  512 690 -25"/>
    <text name="line" model="extras.line_area" font_id="16" alignment="cc" text_color="0.85 0.85 0.95 1" text_id="extras\labels\room_line" local="1 0 0  0 1 0  0 0 1  512 640 -25"/>
    <button name="wallpaper" marker="wallpaper" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  330 500 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\wallpapers" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="sound" marker="sound" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  694 500 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\soundtrack" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="diy" marker="diy" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  330 360 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\papercraft" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="playextra" marker="playextra" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  694 360 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\extra_game" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="exit" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  512 150 -25">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
