<!-- The pause window the game panel opens when the game loses the focus: the picture dimmed and one
     line; it closes when the focus comes back. -->
<scene>
  <resource name="window_pause" type="resource_scene">
    <geometry name="dim" model="panel.dim" color="0 0 0 0.6" sort="300" local="1 0 0  0 1 0  0 0 1  512 384 -50"/>
    <text name="title" model="menu.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1" sort="301"
          text_id="panel\labels\paused" local="1 0 0  0 1 0  0 0 1  512 384 -60"/>
  </resource>
</scene>
