<!-- German texts of the hints and the found-items window: the found-items window's title and button,
     and the tooltip of the hint button while it charges (default\default\hint_denied). -->
<texts>
  <resource name="hint_texts" type="texts">
    <chapter name="default">
      <section name="default">
        <phrase name="found_items" text="Gefundene Dinge"/>
        <phrase name="found_ok" text="Nehmen"/>
        <phrase name="hint_denied" text="Der Hinweis ist noch nicht bereit"/>
      </section>
    </chapter>
  </resource>
</texts>
