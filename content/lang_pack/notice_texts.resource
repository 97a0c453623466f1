<!-- English texts of the notices: the toasts the sample's scripts raise (default\toast\KEY, with
     "[V:name]" references to "global" variables), the toast's close button and the difficulty
     window (notices\difficulty\KEY). -->
<texts>
  <resource name="notice_texts" type="texts">
    <chapter name="default">
      <section name="toast">
        <phrase name="welcome" text="Welcome to the survey, [V:surveyor]!"/>
        <phrase name="lanterns" text="Lanterns lit: [V:lanterns] of [V:lantern_total]"/>
        <phrase name="echo" text="The cave answers: [V:echo]"/>
        <phrase name="rare_find" text="Rare find: [V:find]!"/>
        <phrase name="unknown" text="Still unknown: [V:nobody_knows] and [V:unfinished"/>
        <phrase name="story_travel" text="The way home: open the diary and its map."/>
      </section>
    </chapter>
    <chapter name="notices">
      <section name="labels">
        <phrase name="close" text="Close"/>
      </section>
      <section name="difficulty">
        <phrase name="title" text="Choose a difficulty"/>
        <phrase name="easy" text="Easy: sparkles and quick hints"/>
        <phrase name="medium" text="Medium: slower hints"/>
        <phrase name="hard" text="Hard: no hints at all"/>
        <phrase name="ok" text="Start"/>
      </section>
    </chapter>
  </resource>
</texts>
