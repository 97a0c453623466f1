<!-- The achievements screen: every achievement of the sample as an entry (its image when earned, its
     shadow when not, its caption below), the count of earned ones, and the History and Back buttons. -->
<scene>
  <resource name="achivements" type="resource_scene">
    <geometry name="backdrop" model="achievements.screen" color="0.12 0.09 0.2 1" local="1 0 0  0 1 0  0 0 1  512 384 80"/>
    <text name="title" model="achievements.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="achivements\misc\title" local="1 0 0  0 1 0  0 0 1  512 715 -5"/>
    <text name="statistics" model="achievements.status_area" font_id="24" alignment="cc" text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  512 665 -5"/>
    <object name="achivements">
      <object name="movie_watcher" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  262 500 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_movie_watcher" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_movie_watcher" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\movie_watcher" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
      <object name="cinephile" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  512 500 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_cinephile" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_cinephile" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\cinephile" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
      <object name="first_search" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  762 500 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_first_search" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_first_search" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\first_search" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
      <object name="skull_finder" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  262 290 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_skull_finder" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_skull_finder" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\skull_finder" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
      <object name="gambler" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  512 290 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_gambler" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_gambler" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\gambler" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
      <object name="about_watched" motion="achievements.glow" local="1 0 0  0 1 0  0 0 1  762 290 40">
        <geometry name="box" model="achievements.entry" color="0.24 0.2 0.36 1" local="1 0 0  0 1 0  0 0 1  0 0 1"/>
        <geometry name="image" model="achievements.medal_about_watched" collision="achievements.icon_hit" color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <geometry name="shadow" model="achievements.medal_locked_about_watched" collision="achievements.icon_hit" color="0.5 0.5 0.55 1" local="1 0 0  0 1 0  0 0 1  0 14 -2"/>
        <text name="label" model="achievements.label" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\caption\about_watched" local="1 0 0  0 1 0  0 0 1  0 -48 -3"/>
      </object>
    </object>
    <button name="history" marker="history" model="menu.button" local="1 0 0  0 1 0  0 0 1  200 90 -5">
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\history" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="exit" marker="exit" model="menu.button" local="1 0 0  0 1 0  0 0 1  824 90 -5">
      <text name="label" model="menu.label_area" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="achivements\misc\exit" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
