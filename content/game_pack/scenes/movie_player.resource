<!-- The game's movie window ("velmor -movie intro"): the movie object (marked "movie") with the
     animation "movie" that runs while a movie plays, its subtitle line and the skip button, which
     fades in after 3 s. Graphics from the graphics scene "movie", texts from the table "movie_texts". -->
<scene>
  <resource name="movie_player" type="resource_scene">
    <movie_player name="player" marker="movie" model="movie.screen" local="1 0 0  0 1 0  0 0 1  512 384 100">
      <animation name="movie" speed="1"/>
      <text name="subtitle" marker="subtitle" model="movie.subtitle_area" font_id="24" alignment="cc"
            text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 -300 -10"/>
      <button_text name="skip" marker="skip" model="movie.skip_area" motion="movie.skip_show" font_id="16"
                   alignment="cc" text_id="movie\subtitles\skip" local="1 0 0  0 1 0  0 0 1  420 -340 -20"/>
    </movie_player>
  </resource>
</scene>
