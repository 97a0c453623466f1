<!-- Page 1 of the sample comics: a full-screen picture with its title and a line of story, fading
     in ("appear") and out ("disappear"); a click turns the page. -->
<scene>
  <resource name="comics_page_1" type="resource_scene">
    <geometry name="picture" model="dialogs.page_1" motion="dialogs.page_fade" sort="400"
              local="1 0 0  0 1 0  0 0 1  512 384 -60">
      <animation name="appear"/><animation name="disappear"/>
      <geometry name="band_top" model="dialogs.page_band" color="0 0 0 0.55" sort="401"
                local="1 0 0  0 1 0  0 0 1  0 300 -1"/>
      <geometry name="band_low" model="dialogs.page_band_low" color="0 0 0 0.55" sort="401"
                local="1 0 0  0 1 0  0 0 1  0 -285 -1"/>
      <text name="title" model="dialogs.page_title" font_id="24" alignment="cc" text_color="1 1 0.7 1"
            sort="402" text="Chapter one: the lantern" local="1 0 0  0 1 0  0 0 1  0 300 -2"/>
      <text name="line" model="dialogs.page_line" font_id="24" alignment="cc" text_color="1 1 1 1"
            sort="402" text="Long ago a keeper lit the lantern on the hill every night." local="1 0 0  0 1 0  0 0 1  0 -250 -2"/>
      <text name="prompt" model="dialogs.page_line" font_id="16" alignment="cc" text_color="0.9 0.9 0.9 1"
            sort="402" text="Page 1 of 3 - click to go on" local="1 0 0  0 1 0  0 0 1  0 -320 -2"/>
    </geometry>
  </resource>
</scene>
