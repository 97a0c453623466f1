<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l08_2" text="Labyrinth"/>
        <phrase name="mgame_l04" text="Insel"/>
        <phrase name="mgame_l12" text="Stufen"/>
        <phrase name="mgame_l08" text="Steine und Wege"/>
        <phrase name="mgame_l28" text="Querfeldein"/>
        <phrase name="mgame_l01" text="Stapel"/>
        <phrase name="mgame_l23" text="Bruecke"/>
        <phrase name="mgame_l05" text="Haken"/>
        <phrase name="mgame_l22" text="Tausch"/>
        <phrase name="mgame_l03" text="Boot"/>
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
      <section name="shuffle">
        <phrase name="title" text="Stapel"/>
        <phrase name="rule" text="Die Schluessel liegen unter dem Stapel. Schiebe die Dinge beiseite."/>
        <phrase name="help_1" text="Druecke auf ein Ding und ziehe es: das oberste kommt zuerst."/>
        <phrase name="help_2" text="Was du loslaesst, liegt wieder oben auf dem Stapel."/>
        <phrase name="won" text="Schluessel gefunden!"/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
      </section>
      <section name="bridge">
        <phrase name="title" text="Bruecke"/>
        <phrase name="rule" text="Ziehe jedes Stueck auf das Ziel seiner Farbe."/>
        <phrase name="targets" text="Ziele"/>
        <phrase name="places" text="Startplaetze"/>
        <phrase name="hint" text="Tipp"/>
        <phrase name="help_1" text="Ein Stueck von unten geht nur auf ein freies Ziel, sonst gleitet es zurueck."/>
        <phrase name="help_2" text="Ein Stueck von einem Ziel auf ein besetztes tauscht mit dem Stueck dort."/>
        <phrase name="won" text="Die Bruecke steht!"/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
      </section>
      <section name="hook">
        <phrase name="title" text="Haken"/>
        <phrase name="rule" text="Fahre den Wagen ueber die Truhe und lass den Haken hinab."/>
        <phrase name="left" text="Links"/>
        <phrase name="right" text="Rechts"/>
        <phrase name="drop" text="Senken"/>
        <phrase name="crate" text="Kiste"/>
        <phrase name="barrel" text="Fass"/>
        <phrase name="chest" text="Truhe"/>
        <phrase name="help_1" text="Halte Links oder Rechts, um den Wagen zu fahren; Senken laesst den Haken hinab."/>
        <phrase name="help_2" text="Von allem ausser der Truhe kommt der Haken wieder hoch."/>
        <phrase name="won" text="Erwischt!"/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
      </section>
      <section name="swap">
        <phrase name="title" text="Tausch"/>
        <phrase name="rule" text="Bringe jede Platte neben den Streifen ihrer Farbe."/>
        <phrase name="help_1" text="Klicke eine Platte, dann die direkt darueber oder darunter: beide tauschen."/>
        <phrase name="help_2" text="Jeder andere Klick auf eine Platte laesst die erste los."/>
        <phrase name="won" text="Alles in Ordnung!"/>
        <phrase name="help_3" text="Ein Klick irgendwo schliesst die Hilfe."/>
        <phrase name="help_button" text="Hilfe"/>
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
