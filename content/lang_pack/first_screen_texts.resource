<!-- English texts of the sample game's first screen (text ids first_screen\labels\KEY). -->
<texts>
  <resource name="first_screen_texts" type="texts">
    <chapter name="first_screen">
      <section name="labels">
        <phrase name="title" text="Welcome to the Café Crème"/>
        <phrase name="greeting" text="Grüße, naïve façade — 25 €…"/>
        <phrase name="hint" text="Try the “lit” box: it glows orange."/>
      </section>
    </chapter>
  </resource>
</texts>
