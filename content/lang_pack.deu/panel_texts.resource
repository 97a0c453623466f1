<!-- German texts of the game panel: its labels, the item names its tooltips show
     (inventory\inventory\ITEM) and the map button's tooltip (default\default\use_map). -->
<texts>
  <resource name="panel_texts" type="texts">
    <chapter name="panel">
      <section name="labels">
        <phrase name="menu" text="Menü"/>
        <phrase name="diary" text="Tagebuch"/>
        <phrase name="paused" text="Pause"/>
      </section>
    </chapter>
    <chapter name="inventory">
      <section name="inventory">
        <phrase name="key" text="Messingschlüssel"/>
        <phrase name="rope" text="Seilrolle"/>
        <phrase name="lamp" text="Sturmlaterne"/>
        <phrase name="coin" text="Alte Münze"/>
        <phrase name="gem" text="Blauer Edelstein"/>
        <phrase name="map_piece" text="Kartenfetzen"/>
        <phrase name="feather" text="Graue Feder"/>
        <phrase name="candle" text="Talgkerze"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="use_map" text="Reisekarte öffnen"/>
      </section>
    </chapter>
  </resource>
</texts>
