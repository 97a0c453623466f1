<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Stufen"/>
        <phrase name="mgame_l03" text="Boot"/>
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
      <section name="boat">
        <phrase name="title" text="Boot"/>
        <phrase name="rule" text="Linke Taste halten, um zum Zeiger zu steuern; erreiche die Boje."/>
        <phrase name="restart" text="Neustart"/>
        <phrase name="goal" text="Ziel"/>
        <phrase name="help_1" text="Das Boot folgt dem Zeiger, solange die linke Taste gedrückt ist, je weiter, desto schneller."/>
        <phrase name="help_2" text="Felsen, Riffe, Haie, Strudel und der Krake versenken es: die Stufe beginnt von vorn."/>
        <phrase name="help_3" text="Ein Klick irgendwo schließt diese Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Sicher an Land!"/>
      </section>
    </chapter>
  </resource>
</texts>
