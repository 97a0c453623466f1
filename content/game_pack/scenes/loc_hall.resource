<!-- The first sample location, "loc_hall": a key to take, a locked chest it opens, a lamp that
     glows, a picture that opens the close-up "loc_hall_closeup", a board that opens the maze minigame
     and a door to "loc_yard". Its texts lie among its own objects, with its sort key: the title and
     help line just in front of the backdrop, the board's label just in front of the board. So what
     opens over the hall covers them as it covers the rest: the close-up's backdrop (z 40) and
     picture are nearer, a minigame has a higher sort key. -->
<scene>
  <resource name="loc_hall" type="resource_scene">
    <geometry name="background" model="locations.room" color="0.36 0.26 0.2 1"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <geometry name="floor" model="locations.floor" color="0.25 0.17 0.12 1"
              local="1 0 0  0 1 0  0 0 1  512 100 90"/>
    <text name="title" model="locations.label_area" font_id="24" alignment="cc" text_color="1 0.9 0.6 1"
          text="The hall" local="1 0 0  0 1 0  0 0 1  512 720 60"/>
    <text name="help" model="locations.line_area" font_id="16" alignment="cc" text_color="1 1 1 1"
          text="Take the key and use it on the chest. The picture opens a close-up; the door leads out."
          local="1 0 0  0 1 0  0 0 1  512 684 60"/>
    <geometry name="key" model="locations.key" collision="locations.key_hit" motion="locations.key_bob"
              color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  200 160 50">
      <animation name="bob" loop="true"/>
    </geometry>
    <geometry name="chest" model="locations.chest" collision="locations.chest_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  520 190 50">
      <geometry name="lid" model="locations.chest_lid" motion="locations.chest_open" color="1 1 1 1"
                local="1 0 0  0 1 0  0 0 1  0 80 -1"/>
    </geometry>
    <!-- The treasure the key opens: a heap of coins and gems that rises out of the open box. -->
    <geometry name="gold" model="locations.treasure" color="1 1 1 1" visible="false"
              local="1 0 0  0 1 0  0 0 1  520 270 45"/>
    <geometry name="lamp" model="locations.lamp" collision="locations.lamp_hit" motion="locations.lamp_glow"
              color="1 1 1 1" cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  800 330 50"/>
    <geometry name="picture" model="locations.picture" collision="locations.picture_hit"
              color="1 1 1 1" cursor="cursor" local="1 0 0  0 1 0  0 0 1  400 480 50"/>
    <geometry name="maze" model="locations.maze_picture" collision="locations.picture_hit" color="1 1 1 1"
              cursor="cursor" local="1 0 0  0 1 0  0 0 1  680 560 50"/>
    <!-- The label stands on a dark plate over the maze's middle: the maze's pale ground and its lines
         would leave it unreadable. -->
    <geometry name="maze_plate" model="locations.label_plate" color="0.2 0.15 0.1 1"
              local="1 0 0  0 1 0  0 0 1  681 563 47"/>
    <text name="maze_label" model="locations.label_area" font_id="16" alignment="cc" text_color="1 1 0.8 1"
          text="Maze" local="1 0 0  0 1 0  0 0 1  680 560 45"/>
    <geometry name="door" model="locations.door" collision="locations.door_hit" color="1 1 1 1"
              cursor="cur_right" local="1 0 0  0 1 0  0 0 1  940 290 50"/>
    <!-- Hidden skulls: the scripts record them with game_add_skull. -->
    <geometry name="skull_1" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  110 560 45"/>
    <geometry name="skull_2" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  880 610 45"/>
    <geometry name="skull_18" model="achievements.hidden_skull" collision="achievements.hidden_hit" color="0.92 0.9 0.8 1"
              cursor="cursor" skip="1" local="1 0 0  0 1 0  0 0 1  700 130 45"/>
  </resource>
</scene>
