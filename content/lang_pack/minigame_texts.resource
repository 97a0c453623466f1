<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l12" text="Steps"/>
        <phrase name="mgame_l08" text="Units and links"/>
        <phrase name="mgame_l28" text="Traverse"/>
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
      <section name="units">
        <phrase name="title" text="Units and links"/>
        <phrase name="rule" text="Bring each unit to the place of its colour."/>
        <phrase name="legend" text="A click moves a unit along its bar, only to an empty place."/>
        <phrase name="help_1" text="The bars lead one way only: the marker shows where a unit goes."/>
        <phrase name="help_2" text="A unit on its own place lights its lamp. The grey place stays empty."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Solved!"/>
      </section>
      <section name="traverse">
        <phrase name="title" text="Traverse"/>
        <phrase name="rule" text="Drag each unit to the place of its colour."/>
        <phrase name="legend" text="Past half way a unit slides on to a free place, or back from a taken one."/>
        <phrase name="help_1" text="Press on a unit and drag it along a bar."/>
        <phrase name="help_2" text="Let go early and it slides back. Use the grey places to pass."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Solved!"/>
      </section>
    </chapter>
  </resource>
</texts>
