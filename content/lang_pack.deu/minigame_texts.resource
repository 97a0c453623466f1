<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Stufen"/>
        <phrase name="mgame_l29" text="Haende und Koepfe"/>
      </section>
      <section name="steps">
        <phrase name="title" text="Stufen"/>
        <phrase name="rule" text="Hebe jede Saeule auf die goldene Linie."/>
        <phrase name="legend" text="Ein Klick bewegt eine Saeule und meist auch eine zweite."/>
        <phrase name="help_1" text="Jede Saeule steigt bis oben und wieder hinab, eine Stufe je Zug."/>
        <phrase name="help_2" text="Ein Klick bewegt noch eine: 1 mit 2, 2 mit 4, 3 mit 1, 4 mit 3."/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Geloest!"/>
      </section>
      <section name="hands">
        <phrase name="title" text="Haende und Koepfe"/>
        <phrase name="rule" text="Gib jeder Hand den Kopf ihrer Farbe."/>
        <phrase name="legend" text="Klicke einen Kopf und dann einen anderen: die beiden tauschen."/>
        <phrase name="help_1" text="Eine Hand schliesst sich, sobald sie den Kopf ihrer Farbe haelt."/>
        <phrase name="help_2" text="Ein zweiter Klick auf den gewaehlten Kopf legt ihn zurueck."/>
        <phrase name="help_3" text="Klicke irgendwo, um diese Hilfe zu schliessen."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Geloest!"/>
      </section>
    </chapter>
  </resource>
</texts>
