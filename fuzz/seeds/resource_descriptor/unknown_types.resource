<!-- resources -->
<resources>
  <resource name="menu" type="texture" file="menu.png"/>
  <resource name="intro" type="script"><![CDATA[ log("a < b") ]]></resource>
</resources>
