<!-- The game's movie window: the movie object (marked "movie") with the animation "movie" that runs
     while a movie plays, its subtitle line and its skip control. -->
<scene>
  <resource name="movie_player" type="resource_scene">
    <movie_player name="movie" marker="*" model="splash.picture" local="1 0 0  0 1 0  0 0 1  512 384 0">
      <animation name="movie" speed="1"/>
      <text name="subtitle" marker="*" model="splash.line_area" font_id="16" alignment="cc"
            text_color="1 1 1 1" local="1 0 0  0 1 0  0 0 1  0 -340 -10"/>
      <button_text name="skip" marker="*" model="splash.caption_area" font_id="16" alignment="cc"
                   text_color="1 1 1 1" visible="false" local="1 0 0  0 1 0  0 0 1  0 -300 -10"/>
    </movie_player>
  </resource>
</scene>
