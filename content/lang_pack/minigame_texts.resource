<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Steps"/>
        <phrase name="mgame_l29" text="Hands and heads"/>
      </section>
      <section name="steps">
        <phrase name="title" text="Steps"/>
        <phrase name="rule" text="Raise every pillar to the golden line."/>
        <phrase name="legend" text="A click moves a pillar, and mostly a neighbour too."/>
        <phrase name="help_1" text="Each pillar steps up to the top, then back down, one step per move."/>
        <phrase name="help_2" text="A click also moves another: 1 with 2, 2 with 4, 3 with 1, 4 with 3."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Solved!"/>
      </section>
      <section name="hands">
        <phrase name="title" text="Hands and heads"/>
        <phrase name="rule" text="Give every hand the head of its own colour."/>
        <phrase name="legend" text="Click a head, then another: the two change places."/>
        <phrase name="help_1" text="Each hand closes for good once it holds the head of its colour."/>
        <phrase name="help_2" text="Click the chosen head again to put it back down."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Solved!"/>
      </section>
    </chapter>
  </resource>
</texts>
