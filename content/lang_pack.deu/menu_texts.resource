<!-- German texts of the sample menu (text ids menu\labels\KEY and menu\status\KEY). -->
<texts>
  <resource name="menu_texts" type="texts">
    <chapter name="menu">
      <section name="labels">
        <phrase name="title" text="Vermessungsmenü"/>
        <phrase name="plain" text="Einfache Taste"/>
        <phrase name="text_button" text="Texttaste"/>
        <phrase name="check" text="Laterne an"/>
        <phrase name="radio_a" text="Nordweg"/>
        <phrase name="radio_b" text="Südweg"/>
        <phrase name="anim" text="Leuchttaste"/>
        <phrase name="menu_entry" text="Menüeintrag"/>
        <phrase name="zoom_hint" text="Doppelklick auf das Bild vergrößert"/>
      </section>
      <section name="status">
        <phrase name="idle" text="Wähle ein Element."/>
        <phrase name="plain" text="Die einfache Taste wurde geklickt."/>
        <phrase name="text_button" text="Die Texttaste wurde geklickt."/>
        <phrase name="check" text="Das Kästchen wurde geklickt."/>
        <phrase name="radio_a" text="Nordweg gewählt."/>
        <phrase name="radio_b" text="Südweg gewählt."/>
        <phrase name="anim" text="Die Leuchttaste wurde geklickt."/>
        <phrase name="menu_entry" text="Der Menüeintrag wurde gewählt."/>
      </section>
    </chapter>
    <chapter name="menu_controls">
      <section name="labels">
        <phrase name="title" text="Bedienelemente"/>
      </section>
      <section name="status">
        <phrase name="idle" text="Tippen, ziehen, rollen und drehen."/>
        <phrase name="lamp" text="Die Lampe wurde angeklickt."/>
        <phrase name="volume_0" text="Lautstärke 0 von 10"/>
        <phrase name="volume_1" text="Lautstärke 1 von 10"/>
        <phrase name="volume_2" text="Lautstärke 2 von 10"/>
        <phrase name="volume_3" text="Lautstärke 3 von 10"/>
        <phrase name="volume_4" text="Lautstärke 4 von 10"/>
        <phrase name="volume_5" text="Lautstärke 5 von 10"/>
        <phrase name="volume_6" text="Lautstärke 6 von 10"/>
        <phrase name="volume_7" text="Lautstärke 7 von 10"/>
        <phrase name="volume_8" text="Lautstärke 8 von 10"/>
        <phrase name="volume_9" text="Lautstärke 9 von 10"/>
        <phrase name="volume_10" text="Lautstärke 10 von 10"/>
      </section>
    </chapter>
  </resource>
</texts>
