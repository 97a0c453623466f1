<!-- English texts of the hidden-object rooms: the display names of their items (ispy\ispy\OBJECT;
     objects that share a name count as one kind) and the counting sentence (ispy\texts\count). -->
<texts>
  <resource name="hidden_texts" type="texts">
    <chapter name="ispy">
      <section name="ispy">
        <phrase name="key_a" text="Key"/>
        <phrase name="key_b" text="Key"/>
        <phrase name="key_c" text="Key"/>
        <phrase name="coin" text="Coin"/>
        <phrase name="feather" text="Feather"/>
        <phrase name="cup_a" text="Cup"/>
        <phrase name="cup_b" text="Cup"/>
        <phrase name="lamp_base" text="Lamp base"/>
        <phrase name="lamp_shade" text="Lamp shade"/>
        <phrase name="clock_face" text="Clock face"/>
        <phrase name="clock_hand" text="Clock hand"/>
        <phrase name="ring" text="Ring"/>
        <phrase name="vase" text="Vase"/>
        <phrase name="bell" text="Bell"/>
        <phrase name="boot" text="Boot"/>
        <phrase name="comb" text="Comb"/>
        <phrase name="fork" text="Fork"/>
        <phrase name="mask" text="Mask"/>
        <phrase name="plate_1" text="Painted plate"/>
        <phrase name="plate_2" text="Painted plate"/>
        <phrase name="plate_3" text="Painted plate"/>
        <phrase name="plate_4" text="Painted plate"/>
        <phrase name="thing_1" text="Apple"/>
        <phrase name="thing_2" text="Button"/>
        <phrase name="thing_3" text="Candle"/>
        <phrase name="thing_4" text="Dice"/>
        <phrase name="thing_5" text="Egg"/>
        <phrase name="thing_6" text="Flute"/>
        <phrase name="thing_7" text="Glove"/>
        <phrase name="thing_8" text="Hat"/>
        <phrase name="thing_9" text="Inkpot"/>
        <phrase name="thing_10" text="Jug"/>
        <phrase name="thing_11" text="Kite"/>
        <phrase name="thing_12" text="Leaf"/>
        <phrase name="thing_13" text="Mitten"/>
        <phrase name="thing_14" text="Nut"/>
        <phrase name="thing_15" text="Onion"/>
        <phrase name="thing_16" text="Pear"/>
      </section>
      <section name="texts">
        <phrase name="count" text="#name#: #find# of #total# found, #to_find# to go"/>
      </section>
    </chapter>
  </resource>
</texts>
