<!-- English texts of the sample movie: its subtitles (movie\subtitles\KEY) and the skip button. -->
<texts>
  <resource name="movie_texts" type="texts">
    <chapter name="movie">
      <section name="subtitles">
        <phrase name="first" text="The survey boat leaves the harbour."/>
        <phrase name="second" text="Four colours mark the four shores."/>
        <phrase name="skip" text="Skip"/>
      </section>
    </chapter>
  </resource>
</texts>
