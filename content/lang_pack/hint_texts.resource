<!-- English texts of the hints and the found-items window: the found-items window's title and button,
     and the tooltip of the hint button while it charges (default\default\hint_denied). -->
<texts>
  <resource name="hint_texts" type="texts">
    <chapter name="default">
      <section name="default">
        <phrase name="found_items" text="Found items"/>
        <phrase name="found_ok" text="Take"/>
        <phrase name="hint_denied" text="The hint is not ready yet"/>
      </section>
    </chapter>
  </resource>
</texts>
