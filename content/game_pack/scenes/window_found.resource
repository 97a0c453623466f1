<!-- The found-items window a script opens with game_items_found: the back panel (a click outside it
     confirms too), the title, the row of item pictures with their names (drawn by the window around
     the object marked "message") and the "ok" button. It fades in and out. -->
<scene>
  <resource name="window_found" type="resource_scene">
    <object name="fader" motion="hints.window_fade">
      <animation name="appear" speed="0.3"/>
      <animation name="disappear" speed="0.3"/>
      <geometry name="back" marker="back" model="hints.found_back"
                local="1 0 0  0 1 0  0 0 1  512 400 -200"/>
      <text name="title" model="menu.title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
            text_id="default\default\found_items" local="1 0 0  0 1 0  0 0 1  512 510 -210"/>
      <object name="message" marker="message" font_id="16" vert_align="false"
              local="1 0 0  0 1 0  0 0 1  512 420 -210"/>
      <button name="ok" marker="ok" model="hints.ok_button" local="1 0 0  0 1 0  0 0 1  512 300 -210">
        <text name="label" model="hints.ok_area" font_id="16" alignment="cc" text_color="1 1 1 1"
              text_id="default\default\found_ok" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
    </object>
  </resource>
</scene>
