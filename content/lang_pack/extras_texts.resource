<!-- English texts of the extras rooms: labels (extras\labels\KEY), the soundtrack's pieces
     (extras\tracks\KEY), the room's hints (hints\premium_menu\BUTTON) and the message boxes of
     the extra game, the wallpapers and the papercraft, saved or not (ids without section and group). -->
<texts>
  <resource name="extras_texts" type="texts">
    <chapter name="extras">
      <section name="labels">
        <phrase name="hub_title" text="Extras"/>
        <phrase name="skulls" text="Skulls"/>
        <phrase name="achievements" text="Achievements"/>
        <phrase name="extras" text="Bonus room"/>
        <phrase name="back" text="Back"/>
        <phrase name="room_title" text="Bonus room"/>
        <phrase name="room_line" text="Point at a door to see what lies behind it."/>
        <phrase name="wallpapers" text="Wallpapers"/>
        <phrase name="soundtrack" text="Soundtrack"/>
        <phrase name="papercraft" text="Papercraft"/>
        <phrase name="extra_game" text="Extra game"/>
        <phrase name="install" text="Install"/>
        <phrase name="papercraft_line" text="Click a model to save it as a PDF and print it."/>
        <phrase name="book" text="The Lantern Book"/>
        <phrase name="train" text="The Night Train"/>
      </section>
      <section name="tracks">
        <phrase name="track_0" text="1. The Lantern Survey"/>
        <phrase name="track_1" text="2. Town of Corpses"/>
        <phrase name="track_2" text="3. Station Between Two Worlds"/>
        <phrase name="track_3" text="4. The Hill at Night"/>
        <phrase name="track_4" text="5. Last Light"/>
      </section>
    </chapter>
    <chapter name="hints">
      <section name="premium_menu">
        <phrase name="wallpaper" text="Eleven wallpapers for your desktop."/>
        <phrase name="playextra" text="A second journey, once the first is over."/>
        <phrase name="sound" text="Listen to the music of the game."/>
        <phrase name="diy" text="Cut-out models to print and fold."/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="extra_game_title" text="Not yet"/>
        <phrase name="extra_game_message" text="Finish the game to unlock the extra game."/>
        <phrase name="wallpaper_path_title" text="Wallpaper installed"/>
        <phrase name="wallpaper_path_message" text="The picture is now your desktop background. It was saved in #folder#"/>
        <phrase name="wallpaper_saved_title" text="Wallpaper saved"/>
        <phrase name="wallpaper_saved_message" text="This desktop cannot be set from the game. The picture was saved in #folder# - choose it in your desktop settings."/>
        <phrase name="pdf_path_title" text="Model saved"/>
        <phrase name="pdf_path_message" text="The PDF was saved in "/>
        <phrase name="wallpaper_failed_title" text="Wallpaper not installed"/>
        <phrase name="wallpaper_failed_message" text="The picture could not be saved. Check that there is room on the disk."/>
        <phrase name="pdf_failed_title" text="Model not saved"/>
        <phrase name="pdf_failed_message" text="The PDF could not be saved. Check that there is room on the disk."/>
      </section>
    </chapter>
  </resource>
</texts>
