<!-- The options window: the sound, music and speech volumes (sliders 0 to 100), the check boxes full
     screen, wide screen, system cursor and low quality, and the buttons ok and cancel. Built by the
     main menu and by the in-game menu over themselves; the volumes, the cursor and the quality
     change while it is open and cancel puts them back. Graphics "mainmenu", texts "main_menu_texts". -->
<scene>
  <resource name="window_options" type="resource_scene">
    <geometry name="dim" model="mainmenu.dim" color="0 0 0 0.55" sort="200" local="1 0 0  0 1 0  0 0 1  512 384 -100"/>
    <geometry name="panel" model="mainmenu.wide_panel" color="1 1 1 1" sort="200" local="1 0 0  0 1 0  0 0 1  512 384 -110"/>
    <text name="title" model="mainmenu.title" font_id="24" alignment="cc" text_color="1 1 0.6 1" sort="200"
          text_id="main_menu\labels\options_title" local="1 0 0  0 1 0  0 0 1  512 650 -120"/>
    <text name="sound_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\sound" local="1 0 0  0 1 0  0 0 1  390 580 -120"/>
    <slider name="sound" marker="sound" model="mainmenu.track" min="0" max="100" cur="100" sort="200" local="1 0 0  0 1 0  0 0 1  600 580 -120">
      <geometry name="track" object="track" model="mainmenu.track" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 5"/>
      <geometry name="knob" object="button" model="mainmenu.knob" sort="200" local="1 0 0  0 1 0  0 0 1  -138 0 -5"/>
    </slider>
    <text name="music_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\music" local="1 0 0  0 1 0  0 0 1  390 520 -120"/>
    <slider name="music" marker="music" model="mainmenu.track" min="0" max="100" cur="100" sort="200" local="1 0 0  0 1 0  0 0 1  600 520 -120">
      <geometry name="track" object="track" model="mainmenu.track" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 5"/>
      <geometry name="knob" object="button" model="mainmenu.knob" sort="200" local="1 0 0  0 1 0  0 0 1  -138 0 -5"/>
    </slider>
    <text name="speech_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\speech" local="1 0 0  0 1 0  0 0 1  390 460 -120"/>
    <slider name="speech" marker="speach" model="mainmenu.track" min="0" max="100" cur="100" sort="200" local="1 0 0  0 1 0  0 0 1  600 460 -120">
      <geometry name="track" object="track" model="mainmenu.track" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 5"/>
      <geometry name="knob" object="button" model="mainmenu.knob" sort="200" local="1 0 0  0 1 0  0 0 1  -138 0 -5"/>
    </slider>
    <button_check name="fullscreen" marker="fullscreen" model="mainmenu.check" sort="200" local="1 0 0  0 1 0  0 0 1  290 390 -120"/>
    <text name="fullscreen_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\fullscreen" local="1 0 0  0 1 0  0 0 1  460 390 -120"/>
    <button_check name="widescreen" marker="widescreen" model="mainmenu.check" sort="200" local="1 0 0  0 1 0  0 0 1  290 335 -120"/>
    <text name="widescreen_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\widescreen" local="1 0 0  0 1 0  0 0 1  460 335 -120"/>
    <button_check name="cursor" marker="cursor" model="mainmenu.check" sort="200" local="1 0 0  0 1 0  0 0 1  290 280 -120"/>
    <text name="cursor_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\system_cursor" local="1 0 0  0 1 0  0 0 1  460 280 -120"/>
    <button_check name="low_quality" marker="low_quality" model="mainmenu.check" sort="200" local="1 0 0  0 1 0  0 0 1  290 225 -120"/>
    <text name="low_quality_label" model="mainmenu.label" font_id="24" alignment="lc" text_color="1 1 1 1" sort="200"
          text_id="main_menu\labels\low_quality" local="1 0 0  0 1 0  0 0 1  460 225 -120"/>
    <button name="ok" marker="ok" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  400 140 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\ok" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="cancel" marker="cancel" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  624 140 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\cancel" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
