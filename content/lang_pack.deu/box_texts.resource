<!-- German texts of the message boxes: the button labels (box\labels\KEY), the sample's questions
     and notices (default\boxes\KEY) and the flow demo's notice (default\flow\KEY). -->
<texts>
  <resource name="box_texts" type="texts">
    <chapter name="box">
      <section name="labels">
        <phrase name="ok" text="OK"/>
        <phrase name="yes" text="Ja"/>
        <phrase name="no" text="Nein"/>
        <phrase name="cancel" text="Abbrechen"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="boxes">
        <phrase name="question_title" text="Die alte Laterne"/>
        <phrase name="question" text="Die Laterne anzünden, bevor du weitergehst?"/>
        <phrase name="notice_title" text="Laterne brennt"/>
        <phrase name="notice" text="Die Laterne brennt mit ruhiger Flamme."/>
        <phrase name="name_title" text="Dein Name"/>
        <phrase name="name_prompt" text="Trag dich ins Gästebuch ein:"/>
        <phrase name="done_title" text="Danke"/>
        <phrase name="done" text="Das Buch ist unterschrieben. Schönen Aufenthalt."/>
      </section>
      <section name="flow">
        <phrase name="title" text="Der Hof"/>
        <phrase name="message" text="Das Tor hinter dir führt zurück in die Halle."/>
      </section>
    </chapter>
  </resource>
</texts>
