<!-- The travel map ("map"), opened from the diary or the panel over a screen dimmed almost to black
     (nothing of what lies under it reads beside the sheet): the background the scripts choose
     (marker map_valley; its "points" lists the places drawn on it), the place plates under the
     marker "buttons" (each named after its location, fading in and pulsing through the motion
     "diary.place_look"), the mark of the old well (marker mark_1, with a tooltip), the
     close button (marker close) and the help button (marker hint_show).
     Each place shows its state through pieces that answer to one state animation each: a gold
     outline ("ring") for the current place, a veil over the plate that greys a new place (it cannot
     be pressed until visited) and darkens a disabled one, a blue "?" badge at the top right of a new
     place and an orange "!" badge at the top left of a place with a task. -->
<scene>
  <resource name="map" type="resource_scene">
    <geometry name="dim" model="diary.dim" color="0 0 0 0.85" sort="20" local="1 0 0  0 1 0  0 0 1  512 384 -1150"/>
    <geometry name="valley" marker="map_valley" model="diary.sheet" color="0.6 0.68 0.44 1" visible="false"
              points=" loc_hall, loc_yard " sort="20" local="1 0 0  0 1 0  0 0 1  512 430 -1160">
      <geometry name="road" model="diary.road" color="0.55 0.45 0.3 1" sort="20" local="1 0 0  0 1 0  0 0 1  0 -60 -5"/>
      <text name="title" model="diary.wide_title" font_id="24" alignment="cc" text_color="0.15 0.2 0.1 1" sort="20"
            text_id="map\labels\title" local="1 0 0  0 1 0  0 0 1  0 240 -10"/>
    </geometry>
    <object name="places" marker="buttons" local="1 0 0  0 1 0  0 0 1  0 0 -1180">
      <object name="loc_hall" motion="diary.place_look" collision="diary.place_hit" sort="20"
              local="1 0 0  0 1 0  0 0 1  300 370 0">
        <geometry name="ring" model="diary.place_ring" motion="diary.place_ring" color="1 0.86 0.3 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  0 0 2"/>
        <geometry name="plate" model="diary.place" color="0.55 0.33 0.18 1" sort="20"/>
        <geometry name="veil" model="diary.place" motion="diary.place_veil" color="0.5 0.5 0.5 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
        <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 0.85 1" sort="20"
              text_id="map\labels\loc_hall" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
        <geometry name="task_badge" model="diary.badge_task" motion="diary.badge_task" color="1 1 1 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  -78 40 -8"/>
        <geometry name="new_badge" model="diary.badge_new" motion="diary.badge_new" color="1 1 1 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  78 40 -8"/>
      </object>
      <object name="loc_yard" motion="diary.place_look" collision="diary.place_hit" sort="20"
              local="1 0 0  0 1 0  0 0 1  724 370 0">
        <geometry name="ring" model="diary.place_ring" motion="diary.place_ring" color="1 0.86 0.3 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  0 0 2"/>
        <geometry name="plate" model="diary.place" color="0.2 0.42 0.22 1" sort="20"/>
        <geometry name="veil" model="diary.place" motion="diary.place_veil" color="0.5 0.5 0.5 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  0 0 -2"/>
        <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 0.85 1" sort="20"
              text_id="map\labels\loc_yard" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
        <geometry name="task_badge" model="diary.badge_task" motion="diary.badge_task" color="1 1 1 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  -78 40 -8"/>
        <geometry name="new_badge" model="diary.badge_new" motion="diary.badge_new" color="1 1 1 0" sort="20"
                  local="1 0 0  0 1 0  0 0 1  78 40 -8"/>
      </object>
    </object>
    <geometry name="old_well" marker="mark_1" model="diary.mark" collision="diary.mark_hit" color="0.25 0.3 0.75 1"
              sort="20" local="1 0 0  0 1 0  0 0 1  560 560 -1185">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="0.1 0.1 0.3 1" sort="20"
            text_id="map\labels\old_well" local="1 0 0  0 1 0  0 0 1  0 -40 -5"/>
    </geometry>
    <button name="close_button" marker="close" model="diary.button" sort="20" local="1 0 0  0 1 0  0 0 1  890 745 -1190">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" sort="20"
            text_id="map\labels\close" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="help_button" marker="hint_show" model="diary.button" sort="20" local="1 0 0  0 1 0  0 0 1  210 745 -1190">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" sort="20"
            text_id="map\labels\help" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
