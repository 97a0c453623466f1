<!-- The main menu: the splash picture dimmed behind a panel with the greeting of the current player
     (a click on it opens the profiles) and the buttons play (a new game, or the saved one
     continued), options, profiles, achievements, extras, credits and quit, and the bonus corner that
     hops before it opens the extras hub. The options and profile windows are built by the menu as its children.
     Design coordinates (1024 x 768, y up); graphics from the graphics scene "mainmenu", texts from
     the text table "main_menu_texts". -->
<scene>
  <resource name="main_menu" type="resource_scene">
    <geometry name="backdrop" model="mainmenu.backdrop" color="0.55 0.55 0.65 1" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="title" model="mainmenu.title" font_id="24" alignment="cc" text_color="1 1 0.6 1"
          text_id="main_menu\labels\title" local="1 0 0  0 1 0  0 0 1  512 720 -10"/>
    <geometry name="panel" model="mainmenu.panel" color="1 1 1 0.85" local="1 0 0  0 1 0  0 0 1  512 360 50"/>
    <button_text name="welcome" marker="welcome" model="mainmenu.wide_label" font_id="24" alignment="cc"
                 text_color="0.7 1 0.7 1" text="" local="1 0 0  0 1 0  0 0 1  512 620 -10"/>
    <button name="start" marker="start" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 545 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\start" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="options" marker="option" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 480 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\options" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="profiles" marker="profile" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 415 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\profiles" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="achievements" marker="achivs" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 350 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\achievements" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="extras" marker="extra" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 285 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\extras" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="credits" marker="credits" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 220 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\credits" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="quit" marker="exit" model="mainmenu.button" local="1 0 0  0 1 0  0 0 1  512 120 0">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\labels\quit" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <!-- The bonus corner ("ce"): a click hops it ("premium_show") and then brings up the extras hub. -->
    <object name="premium" motion="mainmenu.premium">
      <animation name="premium_show"/>
      <button name="bonus" marker="ce" model="mainmenu.small_button" local="1 0 0  0 1 0  0 0 1  910 60 0">
        <text name="label" model="mainmenu.label" font_id="16" alignment="cc" text_color="1 1 0.6 1"
              text_id="main_menu\labels\bonus" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </object>
  </resource>
</scene>
