<!-- German texts of the notices: the toasts (default\toast\KEY, with "[V:name]" references), the
     toast's close button and the difficulty window (notices\difficulty\KEY). -->
<texts>
  <resource name="notice_texts" type="texts">
    <chapter name="default">
      <section name="toast">
        <phrase name="welcome" text="Willkommen bei der Vermessung, [V:surveyor]!"/>
        <phrase name="lanterns" text="Laternen entzündet: [V:lanterns] von [V:lantern_total]"/>
        <phrase name="echo" text="Die Höhle antwortet: [V:echo]"/>
        <phrase name="rare_find" text="Seltener Fund: [V:find]!"/>
        <phrase name="unknown" text="Noch unbekannt: [V:nobody_knows] und [V:unfinished"/>
        <phrase name="story_travel" text="Der Weg nach Hause: Tagebuch und Karte öffnen."/>
      </section>
    </chapter>
    <chapter name="notices">
      <section name="labels">
        <phrase name="close" text="Schließen"/>
      </section>
      <section name="difficulty">
        <phrase name="title" text="Schwierigkeit wählen"/>
        <phrase name="easy" text="Leicht: Funkeln und schnelle Hinweise"/>
        <phrase name="medium" text="Mittel: langsamere Hinweise"/>
        <phrase name="hard" text="Schwer: keine Hinweise"/>
        <phrase name="ok" text="Los"/>
      </section>
    </chapter>
  </resource>
</texts>
