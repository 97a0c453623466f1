<!-- German texts of the book screens: the diary's pages and buttons, the diary button's tooltip
     (default\default\use_diary), the travel map's labels, mark tooltips (map\place\MARK) and place
     tooltips (hints\location\PLACE), and the guide's buttons. -->
<texts>
  <resource name="diary_texts" type="texts">
    <chapter name="diary">
      <section name="labels">
        <phrase name="previous" text="&lt;"/>
        <phrase name="next" text="&gt;"/>
        <phrase name="map" text="Karte"/>
        <phrase name="back" text="Zurück"/>
      </section>
      <section name="pages">
        <phrase name="hall_title" text="Die Halle"/>
        <phrase name="hall_text" text="Die Vermessung beginnt in einer alten Halle. Staub auf dem Boden, eine flackernde Lampe und eine Truhe, die seit Jahren niemand geöffnet hat."/>
        <phrase name="key_title" text="Ein Messingschlüssel"/>
        <phrase name="key_text" text="Ein kleiner Messingschlüssel lag an der Wand. Er scheint für die Truhe gemacht."/>
        <phrase name="yard_title" text="Der Hof"/>
        <phrase name="yard_text" text="Hinter der Halle liegt ein Hof mit einem Brunnen. Das Tor links führt zurück ins Haus."/>
        <phrase name="bird_title" text="Der Vogel"/>
        <phrase name="bird_text" text="Ein blauer Vogel hüpft alle paar Sekunden über den Hof, als hielte er Wache."/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="use_diary" text="Tagebuch öffnen"/>
      </section>
    </chapter>
    <chapter name="map">
      <section name="labels">
        <phrase name="title" text="Das Tal"/>
        <phrase name="loc_hall" text="Halle"/>
        <phrase name="loc_yard" text="Hof"/>
        <phrase name="old_well" text="Alter Brunnen"/>
        <phrase name="close" text="Schließen"/>
        <phrase name="help" text="Hilfe"/>
        <phrase name="help_title" text="Die Reisekarte"/>
        <phrase name="help_text" text="Klicke auf einen Ort, um dorthin zu reisen. Neue Orte erscheinen, sobald du von ihnen erfährst; einen noch nicht besuchten Ort kannst du nicht wählen."/>
        <phrase name="ok" text="OK"/>
      </section>
      <section name="place">
        <phrase name="old_well" text="Ein alter Brunnen. Niemand weiß mehr, wer ihn gegraben hat."/>
      </section>
    </chapter>
    <chapter name="hints">
      <section name="location">
        <phrase name="loc_hall" text="Zur Halle reisen"/>
        <phrase name="loc_yard" text="Zum Hof reisen"/>
      </section>
    </chapter>
    <chapter name="guide">
      <section name="labels">
        <phrase name="guide" text="Lösung"/>
        <phrase name="chapters" text="Lösungshilfe: Kapitel"/>
        <phrase name="to_list" text="Kapitel"/>
        <phrase name="close" text="Schließen"/>
      </section>
    </chapter>
  </resource>
</texts>
