<!-- English texts of the achievements, the history, the skulls and bonus items: the popups'
     lines, the screens' titles, buttons and count lines, each achievement's caption and its two
     descriptions (image: earned, shadow: locked), the story pieces and the skulls' texts. -->
<texts>
  <resource name="achievements_texts" type="texts">
    <chapter name="achivements">
      <section name="misc">
        <phrase name="unlock_title" text="Achievement unlocked!"/>
        <phrase name="progress_title" text="Achievement progress"/>
        <phrase name="click_hint" text="Click to see all achievements"/>
        <phrase name="title" text="Achievements"/>
        <phrase name="status" text="%d of %d achievements earned"/>
        <phrase name="history" text="History"/>
        <phrase name="history_title" text="The story so far"/>
        <phrase name="history_hint" text="Each achievement unlocks a piece of the story: click a flower to read it."/>
        <phrase name="exit" text="Back"/>
        <phrase name="back" text="Back"/>
        <phrase name="close" text="Close"/>
      </section>
      <section name="progress">
        <phrase name="movies_before" text="Movies watched: "/>
        <phrase name="movies_after" text=" of 2"/>
      </section>
      <section name="caption">
        <phrase name="movie_watcher" text="Movie watcher"/>
        <phrase name="cinephile" text="Cinephile"/>
        <phrase name="first_search" text="Sharp eyes"/>
        <phrase name="skull_finder" text="Bone collector"/>
        <phrase name="gambler" text="Gambler"/>
        <phrase name="about_watched" text="Credits roll"/>
      </section>
      <section name="image">
        <phrase name="movie_watcher" text="You watched a movie to its end."/>
        <phrase name="cinephile" text="You watched both movies of the survey."/>
        <phrase name="first_search" text="You finished your first search."/>
        <phrase name="skull_finder" text="You found a hidden skull."/>
        <phrase name="gambler" text="You found the five gamblers' skulls."/>
        <phrase name="about_watched" text="You watched the credits."/>
      </section>
      <section name="shadow">
        <phrase name="movie_watcher" text="Watch a movie without skipping it."/>
        <phrase name="cinephile" text="Watch every movie of the survey."/>
        <phrase name="first_search" text="Finish a search for hidden objects."/>
        <phrase name="skull_finder" text="Somewhere a skull is hiding."/>
        <phrase name="gambler" text="Five skulls belong to the gamblers."/>
        <phrase name="about_watched" text="Who made this survey?"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="history">
        <phrase name="piece_1" text="The lantern was lit on the first night of the survey."/>
        <phrase name="piece_2" text="The surveyors followed the old road to the hall."/>
        <phrase name="piece_3" text="In the yard, a bird kept watch over the well."/>
        <phrase name="piece_4" text="Five gamblers hid their skulls and their luck."/>
      </section>
    </chapter>
    <chapter name="skulls">
      <section name="misc">
        <phrase name="title" text="The skulls room"/>
        <phrase name="status" text="%d of %d skulls found"/>
        <phrase name="hint" text="Point at a skull to learn about it; click a found one to open its page."/>
        <phrase name="open_room" text="Skulls room"/>
        <phrase name="press" text="Click to open its page."/>
        <phrase name="find" text="Still hidden somewhere."/>
      </section>
      <section name="found">
        <phrase name="bonus" text="A bonus item found!"/>
        <phrase name="skull_1" text="You found the lantern skull!"/>
        <phrase name="skull_2" text="You found the first gambler's skull!"/>
        <phrase name="skull_18" text="You found the second gambler's skull!"/>
        <phrase name="skull_19" text="You found the third gambler's skull!"/>
        <phrase name="skull_20" text="You found the fourth gambler's skull!"/>
        <phrase name="skull_25" text="You found the fifth gambler's skull!"/>
      </section>
      <section name="caption">
        <phrase name="skull_1" text="The lantern skull"/>
        <phrase name="skull_2" text="First gambler"/>
        <phrase name="skull_18" text="Second gambler"/>
        <phrase name="skull_19" text="Third gambler"/>
        <phrase name="skull_20" text="Fourth gambler"/>
        <phrase name="skull_25" text="Fifth gambler"/>
      </section>
      <section name="content">
        <phrase name="skull_1" text="It lay behind the picture in the hall."/>
        <phrase name="skull_2" text="He bet his lantern and lost it."/>
        <phrase name="skull_18" text="She never played the same card twice."/>
        <phrase name="skull_19" text="He counted the bird's hops and won."/>
        <phrase name="skull_20" text="She kept her dice in the well."/>
        <phrase name="skull_25" text="The last of them, and the luckiest."/>
      </section>
      <section name="page">
        <phrase name="skull_1" text="Carved from lantern wax, it glows on moonless nights."/>
      </section>
    </chapter>
  </resource>
</texts>
