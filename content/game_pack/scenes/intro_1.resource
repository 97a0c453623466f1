<!-- The second splash: the dimmed splash picture and one line that fades in ("appear") and glows
     once ("working", three seconds, not looped). It asks for no click: it ends by itself when
     "working" ends (the main menu comes over it at once), and a click only cuts it short. -->
<scene>
  <resource name="intro_1" type="resource_scene">
    <geometry name="picture" model="splash.picture" color="0.45 0.45 0.55 1"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="line" model="splash.caption_area" motion="splash.caption" font_id="24" alignment="cc"
          text_color="1 1 1 1" text_id="intro\survey\line"
          local="1 0 0  0 1 0  0 0 1  512 384 -10"/>
  </resource>
</scene>
