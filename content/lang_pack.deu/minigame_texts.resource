<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Stufen"/>
        <phrase name="mgame_l08" text="Steine und Wege"/>
        <phrase name="mgame_l28" text="Querfeldein"/>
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
      <section name="units">
        <phrase name="title" text="Steine und Wege"/>
        <phrase name="rule" text="Bringe jeden Stein auf das Feld seiner Farbe."/>
        <phrase name="legend" text="Ein Klick zieht einen Stein ueber seinen Weg, nur auf ein leeres Feld."/>
        <phrase name="help_1" text="Die Wege fuehren nur in eine Richtung: die Marke zeigt wohin."/>
        <phrase name="help_2" text="Ein Stein auf seinem Feld zuendet seine Lampe. Das graue Feld bleibt leer."/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Geloest!"/>
      </section>
      <section name="traverse">
        <phrase name="title" text="Querfeldein"/>
        <phrase name="rule" text="Ziehe jeden Stein auf das Feld seiner Farbe."/>
        <phrase name="legend" text="Ab der Haelfte gleitet ein Stein weiter auf ein freies Feld oder zurueck."/>
        <phrase name="help_1" text="Druecke auf einen Stein und ziehe ihn einen Weg entlang."/>
        <phrase name="help_2" text="Frueh losgelassen gleitet er zurueck. Die grauen Felder helfen beim Umgehen."/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
        <phrase name="won" text="Geloest!"/>
      </section>
    </chapter>
  </resource>
</texts>
