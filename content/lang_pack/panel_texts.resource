<!-- English texts of the game panel: its labels, the item names its tooltips show
     (inventory\inventory\ITEM) and the map button's tooltip (default\default\use_map). -->
<texts>
  <resource name="panel_texts" type="texts">
    <chapter name="panel">
      <section name="labels">
        <phrase name="menu" text="Menu"/>
        <phrase name="diary" text="Diary"/>
        <phrase name="paused" text="Paused"/>
      </section>
    </chapter>
    <chapter name="inventory">
      <section name="inventory">
        <phrase name="key" text="Brass key"/>
        <phrase name="rope" text="Coil of rope"/>
        <phrase name="lamp" text="Storm lamp"/>
        <phrase name="coin" text="Old coin"/>
        <phrase name="gem" text="Blue gem"/>
        <phrase name="map_piece" text="Torn map piece"/>
        <phrase name="feather" text="Grey feather"/>
        <phrase name="candle" text="Tallow candle"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="use_map" text="Open the travel map"/>
      </section>
    </chapter>
  </resource>
</texts>
