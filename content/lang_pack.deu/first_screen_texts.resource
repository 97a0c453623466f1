<!-- German texts of the sample game's first screen (text ids first_screen\labels\KEY). -->
<texts>
  <resource name="first_screen_texts" type="texts">
    <chapter name="first_screen">
      <section name="labels">
        <phrase name="title" text="Willkommen im Café Crème"/>
        <phrase name="greeting" text="Grüße, naïve Fassade — 25 €…"/>
        <phrase name="hint" text="Probier die „beleuchtete“ Kiste: sie glüht orange."/>
      </section>
    </chapter>
  </resource>
</texts>
