<!-- German texts of the sample movie: its subtitles (movie\subtitles\KEY) and the skip button. -->
<texts>
  <resource name="movie_texts" type="texts">
    <chapter name="movie">
      <section name="subtitles">
        <phrase name="first" text="Das Vermessungsboot verlässt den Hafen."/>
        <phrase name="second" text="Vier Farben markieren die vier Ufer."/>
        <phrase name="skip" text="Überspringen"/>
      </section>
    </chapter>
  </resource>
</texts>
