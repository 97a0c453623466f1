<!-- The game's movie window ("velmor -movie intro"): the movie object (marked "movie") with the
     animation "movie" that runs while a movie plays, its subtitle line and the skip button, which
     fades in after 3 s. Graphics from the graphics scene "movie", texts from the table "movie_texts". -->
<scene>
  <resource name="movie_player" type="resource_scene">
    <movie_player name="player" marker="movie" model="movie.screen" local="1 0 0  0 1 0  0 0 1  512 384 100">
      <animation name="movie" speed="1"/>
      <text name="subtitle" marker="subtitle" model="movie.subtitle_area" font_id="24" alignment="cc"
            text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 -300 -10"/>
      <!-- Skip: in the lower right, on the movie's sand, between the game panel's buttons (the menu's
           top at y 100) and the hall's door (its foot at y 140), so that a click on it as the movie
           ends lands on neither. Dark ink that reads on the sand (the fade "show" ends in the normal
           colour); deep red under the pointer, near black when pressed. -->
      <button_text name="skip" marker="skip" model="movie.skip_area" motion="movie.skip_show" font_id="16"
                   alignment="cc" text_id="movie\subtitles\skip" normal_c="0.1 0.08 0.3 1"
                   selected_c="0.6 0.06 0.06 1" pushed_c="0.04 0.03 0.1 1"
                   local="1 0 0  0 1 0  0 0 1  432 -263 -20"/>
    </movie_player>
  </resource>
</scene>
