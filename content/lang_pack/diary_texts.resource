<!-- English texts of the book screens: the diary's pages and buttons, the diary button's tooltip
     (default\default\use_diary), the travel map's labels, mark tooltips (map\place\MARK) and place
     tooltips (hints\location\PLACE), and the guide's buttons. -->
<texts>
  <resource name="diary_texts" type="texts">
    <chapter name="diary">
      <section name="labels">
        <phrase name="previous" text="&lt;"/>
        <phrase name="next" text="&gt;"/>
        <phrase name="map" text="Map"/>
        <phrase name="back" text="Back"/>
      </section>
      <section name="pages">
        <phrase name="hall_title" text="The hall"/>
        <phrase name="hall_text" text="The survey begins in an old hall. Dust on the floor, a lamp that flickers, and a chest nobody has opened in years."/>
        <phrase name="key_title" text="A brass key"/>
        <phrase name="key_text" text="A small brass key lay by the wall. It looks as if it was made for the chest."/>
        <phrase name="yard_title" text="The yard"/>
        <phrase name="yard_text" text="Behind the hall lies a yard with a well. The gate on the left leads back inside."/>
        <phrase name="bird_title" text="The bird"/>
        <phrase name="bird_text" text="A blue bird hops about the yard every few seconds, as if it were keeping watch."/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="use_diary" text="Open the diary"/>
      </section>
    </chapter>
    <chapter name="map">
      <section name="labels">
        <phrase name="title" text="The valley"/>
        <phrase name="loc_hall" text="Hall"/>
        <phrase name="loc_yard" text="Yard"/>
        <phrase name="old_well" text="Old well"/>
        <phrase name="close" text="Close"/>
        <phrase name="help" text="Help"/>
        <phrase name="help_title" text="The travel map"/>
        <phrase name="help_text" text="Click a place to travel there. New places appear as you learn of them; a place you have not visited yet cannot be chosen."/>
        <phrase name="ok" text="OK"/>
      </section>
      <section name="place">
        <phrase name="old_well" text="An old well. Nobody remembers who dug it."/>
      </section>
    </chapter>
    <chapter name="hints">
      <section name="location">
        <phrase name="loc_hall" text="Travel to the hall"/>
        <phrase name="loc_yard" text="Travel to the yard"/>
      </section>
    </chapter>
    <chapter name="guide">
      <section name="labels">
        <phrase name="guide" text="Guide"/>
        <phrase name="chapters" text="Guide: chapters"/>
        <phrase name="to_list" text="Chapters"/>
        <phrase name="close" text="Close"/>
      </section>
    </chapter>
  </resource>
</texts>
