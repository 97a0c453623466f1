<!-- The papercraft models: a click on a card writes its PDF into the documents folder and opens
     it. Design coordinates (1024 x 768, y up); graphics from "extras", texts from "extras_texts". -->
<scene>
  <resource name="papercraft" type="resource_scene">
    <geometry name="backdrop" model="extras.screen" color="0.08 0.1 0.08 1" local="1 0 0  0 1 0  0 0 1  512 384 -40"/>
    <text name="title" model="extras.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="extras\labels\papercraft" local="1 0 0  0 1 0  0 0 1  512 690 -45"/>
    <text name="line" model="extras.line_area" font_id="16" alignment="cc" text_color="0.9 0.95 0.9 1" text_id="extras\labels\papercraft_line" local="1 0 0  0 1 0  0 0 1  512 640 -45"/>
    <button name="paper_1" marker="paper_1" model="extras.card" local="1 0 0  0 1 0  0 0 1  340 400 -45">
      <geometry name="picture" model="extras.card" color="0.85 0.75 0.55 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="label" model="extras.card_label" font_id="24" alignment="cc" text_color="0.2 0.1 0.05 1" text_id="extras\labels\book" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="paper_2" marker="paper_2" model="extras.card" local="1 0 0  0 1 0  0 0 1  684 400 -45">
      <geometry name="picture" model="extras.card" color="0.55 0.7 0.85 1" local="1 0 0  0 1 0  0 0 1  0 0 -1"/>
      <text name="label" model="extras.card_label" font_id="24" alignment="cc" text_color="0.05 0.1 0.2 1" text_id="extras\labels\train" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="back" marker="back" model="menu.button" local="1 0 0  0 1 0  0 0 1  512 110 -45">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
