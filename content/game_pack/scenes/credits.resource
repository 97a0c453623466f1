<!-- The credits, played by the main menu through the logo sequence: the credits backdrop and the
     lines, fading in, staying five seconds and fading out; a click cuts them short. Graphics
     "mainmenu", texts "main_menu_texts". -->
<scene>
  <resource name="credits" type="resource_scene">
    <geometry name="backdrop" model="mainmenu.credits" local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <object name="lines" motion="mainmenu.credits_fade">
      <animation name="appear"/>
      <animation name="working"/>
      <animation name="disappear"/>
      <text name="title" model="mainmenu.title" font_id="24" alignment="cc" text_color="1 1 0.6 1"
            text_id="main_menu\credits\title" local="1 0 0  0 1 0  0 0 1  512 560 -10"/>
      <text name="line1" model="mainmenu.wide_label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\credits\line1" local="1 0 0  0 1 0  0 0 1  512 440 -10"/>
      <text name="line2" model="mainmenu.wide_label" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="main_menu\credits\line2" local="1 0 0  0 1 0  0 0 1  512 380 -10"/>
      <text name="line3" model="mainmenu.wide_label" font_id="16" alignment="cc" text_color="0.8 0.8 0.8 1"
            text_id="main_menu\credits\line3" local="1 0 0  0 1 0  0 0 1  512 300 -10"/>
    </object>
  </resource>
</scene>
