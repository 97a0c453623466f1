<!-- The soundtrack: five pieces, each a row whose click plays it once and whose bar shows how far
     it has played. Design coordinates (1024 x 768, y up); graphics from "extras", texts from
     "extras_texts". -->
<scene>
  <resource name="game_music" type="resource_scene">
    <geometry name="backdrop" model="extras.screen" color="0.06 0.08 0.12 1" local="1 0 0  0 1 0  0 0 1  512 384 -40"/>
    <text name="title" model="extras.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="extras\labels\soundtrack" local="1 0 0  0 1 0  0 0 1  512 690 -45"/>
    <object name="game_music" local="1 0 0  0 1 0  0 0 1  0 0 0">
      <button name="play_0" marker="play_0" model="extras.row" local="1 0 0  0 1 0  0 0 1  512 580 -45">
        <text name="label" model="extras.row_label" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="extras\tracks\track_0" local="1 0 0  0 1 0  0 0 1  -200 0 -5"/>
        <slider name="track" model="extras.bar" min="0" max="100" cur="0" local="1 0 0  0 1 0  0 0 1  170 0 -5">
          <geometry name="track" object="track" model="extras.bar" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
          <geometry name="knob" object="button" model="extras.bar_knob" color="1 0.9 0.4 1" local="1 0 0  0 1 0  0 0 1  -174 0 -2"/>
        </slider>
      </button>
      <button name="play_1" marker="play_1" model="extras.row" local="1 0 0  0 1 0  0 0 1  512 490 -45">
        <text name="label" model="extras.row_label" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="extras\tracks\track_1" local="1 0 0  0 1 0  0 0 1  -200 0 -5"/>
        <slider name="track" model="extras.bar" min="0" max="100" cur="0" local="1 0 0  0 1 0  0 0 1  170 0 -5">
          <geometry name="track" object="track" model="extras.bar" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
          <geometry name="knob" object="button" model="extras.bar_knob" color="1 0.9 0.4 1" local="1 0 0  0 1 0  0 0 1  -174 0 -2"/>
        </slider>
      </button>
      <button name="play_2" marker="play_2" model="extras.row" local="1 0 0  0 1 0  0 0 1  512 400 -45">
        <text name="label" model="extras.row_label" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="extras\tracks\track_2" local="1 0 0  0 1 0  0 0 1  -200 0 -5"/>
        <slider name="track" model="extras.bar" min="0" max="100" cur="0" local="1 0 0  0 1 0  0 0 1  170 0 -5">
          <geometry name="track" object="track" model="extras.bar" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
          <geometry name="knob" object="button" model="extras.bar_knob" color="1 0.9 0.4 1" local="1 0 0  0 1 0  0 0 1  -174 0 -2"/>
        </slider>
      </button>
      <button name="play_3" marker="play_3" model="extras.row" local="1 0 0  0 1 0  0 0 1  512 310 -45">
        <text name="label" model="extras.row_label" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="extras\tracks\track_3" local="1 0 0  0 1 0  0 0 1  -200 0 -5"/>
        <slider name="track" model="extras.bar" min="0" max="100" cur="0" local="1 0 0  0 1 0  0 0 1  170 0 -5">
          <geometry name="track" object="track" model="extras.bar" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
          <geometry name="knob" object="button" model="extras.bar_knob" color="1 0.9 0.4 1" local="1 0 0  0 1 0  0 0 1  -174 0 -2"/>
        </slider>
      </button>
      <button name="play_4" marker="play_4" model="extras.row" local="1 0 0  0 1 0  0 0 1  512 220 -45">
        <text name="label" model="extras.row_label" font_id="16" alignment="lc" text_color="1 1 1 1" text_id="extras\tracks\track_4" local="1 0 0  0 1 0  0 0 1  -200 0 -5"/>
        <slider name="track" model="extras.bar" min="0" max="100" cur="0" local="1 0 0  0 1 0  0 0 1  170 0 -5">
          <geometry name="track" object="track" model="extras.bar" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
          <geometry name="knob" object="button" model="extras.bar_knob" color="1 0.9 0.4 1" local="1 0 0  0 1 0  0 0 1  -174 0 -2"/>
        </slider>
      </button>
    </object>
    <button name="back" marker="back" model="menu.button" local="1 0 0  0 1 0  0 0 1  512 90 -45">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
