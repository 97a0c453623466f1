<!-- English texts of the main menu, its options and profile windows, the in-game menu and the
     credits (main_menu\labels\KEY, main_menu\credits\KEY), and the bare keys the menus and the
     profile dialogs look up (default\default\KEY). -->
<texts>
  <resource name="main_menu_texts" type="texts">
    <chapter name="main_menu">
      <section name="labels">
        <phrase name="title" text="Velmor — The Lantern Survey"/>
        <phrase name="start" text="Play"/>
        <phrase name="options" text="Options"/>
        <phrase name="profiles" text="Profiles"/>
        <phrase name="achievements" text="Achievements"/>
        <phrase name="extras" text="Extras"/>
        <phrase name="credits" text="Credits"/>
        <phrase name="quit" text="Quit"/>
        <phrase name="options_title" text="Options"/>
        <phrase name="sound" text="Sound"/>
        <phrase name="music" text="Music"/>
        <phrase name="speech" text="Speech"/>
        <phrase name="fullscreen" text="Full screen"/>
        <phrase name="widescreen" text="Wide screen"/>
        <phrase name="system_cursor" text="System cursor"/>
        <phrase name="low_quality" text="Low quality"/>
        <phrase name="ok" text="OK"/>
        <phrase name="cancel" text="Cancel"/>
        <phrase name="profiles_title" text="Players"/>
        <phrase name="create" text="New"/>
        <phrase name="rename" text="Rename"/>
        <phrase name="delete" text="Delete"/>
        <phrase name="done" text="Done"/>
        <phrase name="paused" text="Game paused"/>
        <phrase name="back" text="Back to the game"/>
        <phrase name="skulls" text="Skulls room"/>
        <phrase name="to_main_menu" text="Main menu"/>
        <phrase name="bonus" text="Bonus"/>
      </section>
      <section name="credits">
        <phrase name="title" text="The Lantern Survey"/>
        <phrase name="line1" text="Made with the Velmor engine"/>
        <phrase name="line2" text="Sample game, pictures and sounds made by its tools"/>
        <phrase name="line3" text="Thank you for playing"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="profile1" text="Welcome, "/>
        <phrase name="profile2" text="!"/>
        <phrase name="card_disabled" text="No sound device was found: the game runs silently."/>
        <phrase name="exit_title" text="Quit"/>
        <phrase name="exit_message" text="Do you really want to quit the game?"/>
        <phrase name="create_profile_title" text="New player"/>
        <phrase name="create_profile_message" text="Please enter your name:"/>
        <phrase name="profile_eos_title" text="No free place"/>
        <phrase name="profile_eos_message" text="Delete a player before you add another."/>
        <phrase name="empty_name_title" text="No name"/>
        <phrase name="empty_name_message" text="Please enter a name."/>
        <phrase name="already_exists_title" text="Name taken"/>
        <phrase name="already_exists_message" text="A player of that name exists already."/>
        <phrase name="delete_title" text="Delete player"/>
        <phrase name="delete_message1" text="Delete the player "/>
        <phrase name="delete_message2" text=" and all progress?"/>
        <phrase name="rename_title" text="Rename player"/>
        <phrase name="rename_message" text="Enter the new name:"/>
        <phrase name="profile_corrupted_title" text="Damaged progress"/>
        <phrase name="profile_corrupted_message" text="The saved progress of this player was damaged and has been set aside."/>
        <phrase name="default_player" text="Player"/>
      </section>
    </chapter>
  </resource>
</texts>
