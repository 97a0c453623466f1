<!-- English texts of the sample menu (text ids menu\labels\KEY and menu\status\KEY). -->
<texts>
  <resource name="menu_texts" type="texts">
    <chapter name="menu">
      <section name="labels">
        <phrase name="title" text="Survey menu"/>
        <phrase name="plain" text="Plain button"/>
        <phrase name="text_button" text="Text button"/>
        <phrase name="check" text="Lantern lit"/>
        <phrase name="radio_a" text="North path"/>
        <phrase name="radio_b" text="South path"/>
        <phrase name="anim" text="Glowing button"/>
        <phrase name="menu_entry" text="Menu entry"/>
        <phrase name="zoom_hint" text="Double-click the picture to zoom"/>
      </section>
      <section name="status">
        <phrase name="idle" text="Click a control."/>
        <phrase name="plain" text="The plain button was clicked."/>
        <phrase name="text_button" text="The text button was clicked."/>
        <phrase name="check" text="The check box was clicked."/>
        <phrase name="radio_a" text="North path chosen."/>
        <phrase name="radio_b" text="South path chosen."/>
        <phrase name="anim" text="The glowing button was clicked."/>
        <phrase name="menu_entry" text="The menu entry was selected."/>
      </section>
    </chapter>
    <chapter name="menu_controls">
      <section name="labels">
        <phrase name="title" text="Controls"/>
      </section>
      <section name="status">
        <phrase name="idle" text="Type, drag, scroll and turn."/>
        <phrase name="lamp" text="The lamp was clicked."/>
        <phrase name="volume_0" text="Volume 0 of 10"/>
        <phrase name="volume_1" text="Volume 1 of 10"/>
        <phrase name="volume_2" text="Volume 2 of 10"/>
        <phrase name="volume_3" text="Volume 3 of 10"/>
        <phrase name="volume_4" text="Volume 4 of 10"/>
        <phrase name="volume_5" text="Volume 5 of 10"/>
        <phrase name="volume_6" text="Volume 6 of 10"/>
        <phrase name="volume_7" text="Volume 7 of 10"/>
        <phrase name="volume_8" text="Volume 8 of 10"/>
        <phrase name="volume_9" text="Volume 9 of 10"/>
        <phrase name="volume_10" text="Volume 10 of 10"/>
      </section>
    </chapter>
  </resource>
</texts>
