<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l04" text="Island"/>
        <phrase name="mgame_l12" text="Steps"/>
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
      <section name="island">
        <phrase name="title" text="The island"/>
        <phrase name="rule" text="Switch on the tower whose spot the next warship will cross."/>
        <phrase name="count" text="Ships to come:"/>
        <phrase name="help_1" text="Click a tower to switch it on; only one tower is on at a time."/>
        <phrase name="help_2" text="A ship that sails over the lit spot sinks; one that lands breaks a heart."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="The island holds!"/>
        <phrase name="lost" text="The island fell. Again!"/>
      </section>
    </chapter>
  </resource>
</texts>
