<!-- The first splash: the splash picture of the "splash" pack with a localized caption and prompt.
     It has no "working" animation, so it stays until the player clicks. Coordinates are the design
     screen's (1024 x 768, origin at the bottom left). -->
<scene>
  <resource name="intro_kwy" type="resource_scene">
    <geometry name="picture" model="splash.picture"
              local="1 0 0  0 1 0  0 0 1  512 384 100"/>
    <text name="caption" model="splash.caption_area" font_id="24" alignment="cc"
          text_color="1 0.85 0.5 1" text_id="intro\splash\caption"
          local="1 0 0  0 1 0  0 0 1  512 110 -10"/>
    <text name="prompt" model="splash.line_area" font_id="16" alignment="cc"
          text_color="0.85 0.9 1 1" text_id="intro\splash\prompt"
          local="1 0 0  0 1 0  0 0 1  512 60 -10"/>
  </resource>
</scene>
