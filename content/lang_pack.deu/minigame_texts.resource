<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l04" text="Insel"/>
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
      <section name="island">
        <phrase name="title" text="Die Insel"/>
        <phrase name="rule" text="Schalte den Turm ein, dessen Punkt das naechste Kriegsschiff kreuzt."/>
        <phrase name="count" text="Schiffe noch:"/>
        <phrase name="help_1" text="Ein Klick schaltet einen Turm ein; nur einer ist zugleich an."/>
        <phrase name="help_2" text="Ein Schiff ueber dem hellen Punkt sinkt; eines, das landet, bricht ein Herz."/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Die Insel haelt!"/>
        <phrase name="lost" text="Die Insel ist gefallen. Noch einmal!"/>
      </section>
    </chapter>
  </resource>
</texts>
