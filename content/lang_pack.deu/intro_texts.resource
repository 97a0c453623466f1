<!-- German texts of the splash screens; this pack replaces lang_pack when the language is "deu". -->
<texts>
  <resource name="intro_texts" type="texts">
    <chapter name="intro">
      <section name="splash">
        <phrase name="caption" text="Die Laternenvermessung"/>
        <phrase name="prompt" text="Klicken, um fortzufahren"/>
      </section>
      <section name="survey">
        <phrase name="line" text="Die Nacht senkt sich über das Lager…"/>
      </section>
    </chapter>
  </resource>
</texts>
