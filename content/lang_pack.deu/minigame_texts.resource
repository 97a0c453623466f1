<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l08_2" text="Labyrinth"/>
        <phrase name="mgame_l12" text="Stufen"/>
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
      <section name="maze">
        <phrase name="title" text="Labyrinth"/>
        <phrase name="rule" text="Fuehre den Helden vom Start zum Ausgang. Mauer, Feuer und Platten sind toedlich."/>
        <phrase name="legend" text="Pfeiltasten oder die Pfeile um den Helden waehlen einen Gang."/>
        <phrase name="start" text="Start"/>
        <phrase name="exit" text="Ausgang"/>
        <phrase name="help_1" text="Der Held geht einen Gang bis zum Ende; eine Biegung nimmt er von selbst."/>
        <phrase name="help_2" text="Feuer brennt und Platten schlagen ab und zu zu; die Mauer steht immer."/>
        <phrase name="help_3" text="Klicke irgendwo, um diese Hilfe zu schliessen."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Geloest!"/>
      </section>
    </chapter>
  </resource>
</texts>
