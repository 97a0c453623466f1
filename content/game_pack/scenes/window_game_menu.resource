<!-- The in-game menu the panel's "menu" button opens over the running game: back to the game,
     options, achievements, the skulls room and the way back to the main menu. Escape closes it.
     Graphics "mainmenu", texts "main_menu_texts". -->
<scene>
  <resource name="window_game_menu" type="resource_scene">
    <geometry name="dim" model="mainmenu.dim" color="0 0 0 0.55" local="1 0 0  0 1 0  0 0 1  512 384 -100"/>
    <geometry name="panel" model="mainmenu.panel" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  512 384 -110"/>
    <text name="title" model="mainmenu.title" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          text_id="main_menu\labels\paused" local="1 0 0  0 1 0  0 0 1  512 610 -120"/>
    <button name="game" marker="game" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 520 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="options" marker="options" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 450 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\options" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="achievements" marker="achievements" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 380 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\achievements" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="skulls" marker="skulls" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 310 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\skulls" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="exit" marker="exit" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 240 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\to_main_menu" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
