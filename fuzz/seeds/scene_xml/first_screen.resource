<!-- The sample game's first screen: one of every drawable object kind. Coordinates are the design
     screen's (1024 x 768, x to the right, y up, origin at the bottom left); the graphics come from
     the graphics scene "sample_screen", the texts from the text table "first_screen_texts". -->
<scene>
  <resource name="first_screen" type="resource_scene">
    <geometry name="background" model="sample_screen.background"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <geometry name="picture" model="sample_screen.picture"
              local="1 0 0  0 1 0  0 0 1  160 600 0"/>
    <geometry name="tinted" model="sample_screen.picture" color="1 0.5 0.5 1"
              local="1 0 0  0 1 0  0 0 1  360 600 0"/>
    <geometry name="slider" model="sample_screen.check" motion="sample_screen.slide"
              local="1 0 0  0 1 0  0 0 1  160 400 0">
      <animation name="slide" speed="2" loop="false"/>
    </geometry>
    <geometry name="pulsing" model="sample_screen.check" motion="sample_screen.pulse"
              local="1 0 0  0 1 0  0 0 1  160 220 0">
      <animation name="pulse" loop="true"/>
    </geometry>
    <geometry name="spinner" model="sample_screen.check" motion="sample_screen.spin"
              local="1 0 0  0 1 0  0 0 1  360 220 0">
      <animation name="spin" speed="3" loop="true"/>
    </geometry>
    <clip_rect name="window" model="sample_screen.clip_area"
               local="1 0 0  0 1 0  0 0 1  700 600 0">
      <geometry name="clipped" model="sample_screen.picture"
                local="1 0 0  0 1 0  0 0 1  100 0 0"/>
    </clip_rect>
    <light_manager name="lights">
      <light name="lamp" light_type="directional" diffuse="1 0.6 0.2 0" ambient="0.1 0.1 0.1 0"
             local="1 0 0  0 1 0  0 0 1  700 300 -400"/>
      <geometry name="lit_box" model="sample_screen.lamp_box"
                local="1 0 0  0 1 0  0 0 1  700 300 0"/>
    </light_manager>
    <text name="title" model="sample_screen.title_area" font_id="24" alignment="cc"
          text_color="1 1 0 1" text_id="first_screen\labels\title"
          local="1 0 0  0 1 0  0 0 1  512 720 -10"/>
    <text name="greeting" model="sample_screen.line_area" font_id="16" alignment="lc"
          text_color="1 1 1 1" text_id="first_screen\labels\greeting"
          local="1 0 0  0 1 0  0 0 1  700 120 -10"/>
  </resource>
</scene>
