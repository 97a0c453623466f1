<!-- The difficulty question of a new game: the screen dimmed, a card that drops in ("appear") with
     three radio buttons (markers "easy" and "medium"; "hard" is neither) and the "ok" button that
     closes it; the card drops out again ("disappear"). -->
<scene>
  <resource name="window_difficulty" type="resource_scene">
    <geometry name="dim" model="panel.dim" color="0 0 0 0.6" sort="400" local="1 0 0  0 1 0  0 0 1  512 384 -90"/>
    <object name="card_drop" motion="notices.card_drop" local="1 0 0  0 1 0  0 0 1  512 400 -95">
      <animation name="appear"/>
      <animation name="disappear"/>
      <geometry name="card" model="notices.card" color="0.16 0.2 0.32 1" sort="401"/>
      <text name="title" model="notices.card_title_area" font_id="24" alignment="cc" text_color="1 1 0.6 1"
            text_id="notices\difficulty\title" sort="402" local="1 0 0  0 1 0  0 0 1  0 140 -5"/>
      <object name="levels">
        <button_radio name="easy" marker="*" model="menu.check" radio="true" sort="402"
                      local="1 0 0  0 1 0  0 0 1  -190 70 -5"/>
        <button_radio name="medium" marker="*" model="menu.check" sort="402"
                      local="1 0 0  0 1 0  0 0 1  -190 10 -5"/>
        <button_radio name="hard" marker="*" model="menu.check" sort="402"
                      local="1 0 0  0 1 0  0 0 1  -190 -50 -5"/>
      </object>
      <text name="easy_label" model="notices.card_label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
            text_id="notices\difficulty\easy" sort="402" local="1 0 0  0 1 0  0 0 1  10 70 -5"/>
      <text name="medium_label" model="notices.card_label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
            text_id="notices\difficulty\medium" sort="402" local="1 0 0  0 1 0  0 0 1  10 10 -5"/>
      <text name="hard_label" model="notices.card_label_area" font_id="16" alignment="lc" text_color="1 1 1 1"
            text_id="notices\difficulty\hard" sort="402" local="1 0 0  0 1 0  0 0 1  10 -50 -5"/>
      <button name="ok" marker="*" model="menu.button" sort="402" local="1 0 0  0 1 0  0 0 1  0 -135 -5">
        <text name="label" model="menu.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
              text_id="notices\difficulty\ok" sort="403" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
      </button>
    </object>
  </resource>
</scene>
