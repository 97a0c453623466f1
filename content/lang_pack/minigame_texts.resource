<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Steps"/>
        <phrase name="mgame_l03" text="Boat"/>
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
      <section name="boat">
        <phrase name="title" text="Boat"/>
        <phrase name="rule" text="Hold the left button to steer towards the pointer; reach the buoy."/>
        <phrase name="restart" text="Restart"/>
        <phrase name="goal" text="Goal"/>
        <phrase name="help_1" text="The boat follows the pointer while the left button is held, faster the farther it is."/>
        <phrase name="help_2" text="Rocks, reefs, sharks, whirlpools and the octopus sink it: the level starts again."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Safe ashore!"/>
      </section>
    </chapter>
  </resource>
</texts>
