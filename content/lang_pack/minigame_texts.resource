<!-- Texts of the minigames: their names on the game panel (minigame\minigame\KEY) and the texts of
     their scenes (minigame\<minigame>\...). -->
<texts>
  <resource name="minigame_texts" type="texts">
    <chapter name="minigame">
      <section name="minigame">
        <phrase name="mgame_l08_2" text="Maze"/>
        <phrase name="mgame_l04" text="Island"/>
        <phrase name="mgame_l12" text="Steps"/>
        <phrase name="mgame_l08" text="Units and links"/>
        <phrase name="mgame_l28" text="Traverse"/>
        <phrase name="mgame_l01" text="Shuffle"/>
        <phrase name="mgame_l23" text="Bridge"/>
        <phrase name="mgame_l05" text="Hook"/>
        <phrase name="mgame_l22" text="Swap"/>
        <phrase name="mgame_l03" text="Boat"/>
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
      <section name="shuffle">
        <phrase name="title" text="Shuffle"/>
        <phrase name="rule" text="The keys are somewhere under this pile. Drag things aside to find them."/>
        <phrase name="help_1" text="Press on a thing and drag it: the one on top comes up first."/>
        <phrase name="help_2" text="A thing you let go lies on top of the pile again."/>
        <phrase name="won" text="Found the keys!"/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
      </section>
      <section name="bridge">
        <phrase name="title" text="Bridge"/>
        <phrase name="rule" text="Drag every piece onto the target of its own colour."/>
        <phrase name="targets" text="Targets"/>
        <phrase name="places" text="Starting places"/>
        <phrase name="hint" text="Hint"/>
        <phrase name="help_1" text="A piece from below only goes onto a free target; else it slides back."/>
        <phrase name="help_2" text="A piece moved from one target onto another swaps places with the piece there."/>
        <phrase name="won" text="The bridge stands!"/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
      </section>
      <section name="hook">
        <phrase name="title" text="Hook"/>
        <phrase name="rule" text="Move the carriage over the chest and drop the hook onto it."/>
        <phrase name="left" text="Left"/>
        <phrase name="right" text="Right"/>
        <phrase name="drop" text="Drop"/>
        <phrase name="crate" text="Crate"/>
        <phrase name="barrel" text="Barrel"/>
        <phrase name="chest" text="Chest"/>
        <phrase name="help_1" text="Hold Left or Right to move the carriage; Drop lowers the hook."/>
        <phrase name="help_2" text="The hook comes back up from anything but the chest."/>
        <phrase name="won" text="Hooked!"/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
      </section>
      <section name="swap">
        <phrase name="title" text="Swap"/>
        <phrase name="rule" text="Bring every tile next to the stripe of its own colour."/>
        <phrase name="help_1" text="Click a tile, then the tile just above or below it: the two change places."/>
        <phrase name="help_2" text="Any other click on a tile lets go of the first one."/>
        <phrase name="won" text="All in order!"/>
        <phrase name="help_3" text="Click anywhere to close this help."/>
        <phrase name="help_button" text="Help"/>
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
