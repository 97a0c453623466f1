<!-- The wallpapers: the eleven pictures on a strip that the arrows scroll ("move1" ... "move10"),
     "install" makes the one on display the desktop background. Design coordinates (1024 x 768,
     y up); graphics from "extras", texts from "extras_texts". -->
<scene>
  <resource name="wallpaper" type="resource_scene">
    <geometry name="backdrop" model="extras.screen" color="0.06 0.05 0.1 1" local="1 0 0  0 1 0  0 0 1  512 384 -40"/>
    <text name="title" model="extras.title_area" font_id="24" alignment="cc" text_color="1 0.9 0.5 1" text_id="extras\labels\wallpapers" local="1 0 0  0 1 0  0 0 1  512 715 -45"/>
    <geometry name="frame" model="extras.frame" color="0.5 0.45 0.3 1" local="1 0 0  0 1 0  0 0 1  512 420 -41"/>
    <object name="view" local="1 0 0  0 1 0  0 0 1  512 420 -43">
      <object name="strip" motion="extras.strip" local="1 0 0  0 1 0  0 0 1  0 0 0">
        <geometry name="wallpaper_1" model="extras.wallpaper_1" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_2" model="extras.wallpaper_2" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_3" model="extras.wallpaper_3" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_4" model="extras.wallpaper_4" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_5" model="extras.wallpaper_5" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_6" model="extras.wallpaper_6" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_7" model="extras.wallpaper_7" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_8" model="extras.wallpaper_8" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_9" model="extras.wallpaper_9" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_10" model="extras.wallpaper_10" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
        <geometry name="wallpaper_11" model="extras.wallpaper_11" local="1 0 0  0 1 0  0 0 1  0 0 0"/>
      </object>
    </object>
    <button name="left" marker="left" model="extras.arrow" local="1 0 0  0 1 0  0 0 1  110 420 -45">
      <text name="label" model="extras.arrow" font_id="24" alignment="cc" text_color="1 1 1 1" text="&lt;" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="right" marker="right" model="extras.arrow" local="1 0 0  0 1 0  0 0 1  914 420 -45">
      <text name="label" model="extras.arrow" font_id="24" alignment="cc" text_color="1 1 1 1" text="&gt;" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="install" marker="install" model="extras.big_button" local="1 0 0  0 1 0  0 0 1  512 110 -45">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\install" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
    <button name="back" marker="back" model="menu.button" local="1 0 0  0 1 0  0 0 1  870 60 -45">
      <text name="label" model="extras.big_label" font_id="24" alignment="cc" text_color="1 1 1 1" text_id="extras\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -5"/>
    </button>
  </resource>
</scene>
