<!-- The profile window: the list of up to five profiles (entries user_text_0 ... user_text_4 below
     the object marked "profile", the current one marked by its bar) and the buttons new, rename,
     delete and done. Graphics "mainmenu", texts "main_menu_texts". -->
<scene>
  <resource name="window_profile" type="resource_scene">
    <geometry name="dim" model="mainmenu.dim" color="0 0 0 0.55" sort="200" local="1 0 0  0 1 0  0 0 1  512 384 -100"/>
    <geometry name="panel" model="mainmenu.wide_panel" color="1 1 1 1" sort="200" local="1 0 0  0 1 0  0 0 1  512 384 -110"/>
    <text name="title" model="mainmenu.title" font_id="24" alignment="cc" text_color="1 1 0.6 1" sort="200"
          text_id="main_menu\labels\profiles_title" local="1 0 0  0 1 0  0 0 1  512 650 -120"/>
    <object name="list" marker="profile">
      <button_menu name="user_text_0" marker="user_text_0" model="mainmenu.entry" font_id="24" alignment="cc"
                   text="" sort="200" local="1 0 0  0 1 0  0 0 1  512 570 -130">
        <geometry name="selection" model="mainmenu.entry_select" color="1 1 1 0.5" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
      </button_menu>
      <button_menu name="user_text_1" marker="user_text_1" model="mainmenu.entry" font_id="24" alignment="cc"
                   text="" sort="200" local="1 0 0  0 1 0  0 0 1  512 514 -130">
        <geometry name="selection" model="mainmenu.entry_select" color="1 1 1 0.5" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
      </button_menu>
      <button_menu name="user_text_2" marker="user_text_2" model="mainmenu.entry" font_id="24" alignment="cc"
                   text="" sort="200" local="1 0 0  0 1 0  0 0 1  512 458 -130">
        <geometry name="selection" model="mainmenu.entry_select" color="1 1 1 0.5" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
      </button_menu>
      <button_menu name="user_text_3" marker="user_text_3" model="mainmenu.entry" font_id="24" alignment="cc"
                   text="" sort="200" local="1 0 0  0 1 0  0 0 1  512 402 -130">
        <geometry name="selection" model="mainmenu.entry_select" color="1 1 1 0.5" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
      </button_menu>
      <button_menu name="user_text_4" marker="user_text_4" model="mainmenu.entry" font_id="24" alignment="cc"
                   text="" sort="200" local="1 0 0  0 1 0  0 0 1  512 346 -130">
        <geometry name="selection" model="mainmenu.entry_select" color="1 1 1 0.5" sort="200" local="1 0 0  0 1 0  0 0 1  0 0 20"/>
      </button_menu>
    </object>
    <button name="create" marker="create" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  330 230 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\create" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="edit" marker="edit" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  512 230 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\rename" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="delete" marker="delete" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  694 230 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\delete" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="ok" marker="ok" model="mainmenu.small_button" sort="200" local="1 0 0  0 1 0  0 0 1  512 140 -120">
      <text name="label" model="mainmenu.label" font_id="24" alignment="cc" text_color="1 1 1 1" sort="200"
            text_id="main_menu\labels\done" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
