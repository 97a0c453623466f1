<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l08_2" text="Maze"/>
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
      <section name="maze">
        <phrase name="title" text="Maze"/>
        <phrase name="rule" text="Lead the hero from the start to the exit. Walls, fire and plates are deadly."/>
        <phrase name="legend" text="Arrow keys or the arrows around the hero choose a corridor."/>
        <phrase name="start" text="Start"/>
        <phrase name="exit" text="Exit"/>
        <phrase name="help_1" text="The hero walks a corridor to its end; a bend takes it on by itself."/>
        <phrase name="help_2" text="Fire burns and plates strike now and then; the wall is always there."/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
        <phrase name="won" text="Solved!"/>
      </section>
    </chapter>
  </resource>
</texts>
