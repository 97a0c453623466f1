<!-- German texts of the main menu, its options and profile windows, the in-game menu and the
     credits (main_menu\labels\KEY, main_menu\credits\KEY), and the bare keys the menus and the
     profile dialogs look up (default\default\KEY). -->
<texts>
  <resource name="main_menu_texts" type="texts">
    <chapter name="main_menu">
      <section name="labels">
        <phrase name="title" text="Velmor — Die Laternenvermessung"/>
        <phrase name="start" text="Spielen"/>
        <phrase name="options" text="Optionen"/>
        <phrase name="profiles" text="Spieler"/>
        <phrase name="achievements" text="Erfolge"/>
        <phrase name="extras" text="Extras"/>
        <phrase name="credits" text="Mitwirkende"/>
        <phrase name="quit" text="Beenden"/>
        <phrase name="options_title" text="Optionen"/>
        <phrase name="sound" text="Geräusche"/>
        <phrase name="music" text="Musik"/>
        <phrase name="speech" text="Sprache"/>
        <phrase name="fullscreen" text="Vollbild"/>
        <phrase name="widescreen" text="Breitbild"/>
        <phrase name="system_cursor" text="Systemzeiger"/>
        <phrase name="low_quality" text="Geringe Qualität"/>
        <phrase name="ok" text="OK"/>
        <phrase name="cancel" text="Abbrechen"/>
        <phrase name="profiles_title" text="Spieler"/>
        <phrase name="create" text="Neu"/>
        <phrase name="rename" text="Umbenennen"/>
        <phrase name="delete" text="Löschen"/>
        <phrase name="done" text="Fertig"/>
        <phrase name="paused" text="Spiel angehalten"/>
        <phrase name="back" text="Zurück zum Spiel"/>
        <phrase name="skulls" text="Schädelraum"/>
        <phrase name="to_main_menu" text="Hauptmenü"/>
        <phrase name="bonus" text="Bonus"/>
      </section>
      <section name="credits">
        <phrase name="title" text="Die Laternenvermessung"/>
        <phrase name="line1" text="Gemacht mit der Velmor-Engine"/>
        <phrase name="line2" text="Beispielspiel, Bilder und Klänge aus seinen Werkzeugen"/>
        <phrase name="line3" text="Danke fürs Spielen"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="default">
        <phrase name="profile1" text="Willkommen, "/>
        <phrase name="profile2" text="!"/>
        <phrase name="card_disabled" text="Kein Audiogerät gefunden: das Spiel läuft ohne Ton."/>
        <phrase name="exit_title" text="Beenden"/>
        <phrase name="exit_message" text="Möchtest du das Spiel wirklich beenden?"/>
        <phrase name="create_profile_title" text="Neuer Spieler"/>
        <phrase name="create_profile_message" text="Bitte gib deinen Namen ein:"/>
        <phrase name="profile_eos_title" text="Kein Platz frei"/>
        <phrase name="profile_eos_message" text="Lösche einen Spieler, bevor du einen neuen anlegst."/>
        <phrase name="empty_name_title" text="Kein Name"/>
        <phrase name="empty_name_message" text="Bitte gib einen Namen ein."/>
        <phrase name="already_exists_title" text="Name vergeben"/>
        <phrase name="already_exists_message" text="Einen Spieler mit diesem Namen gibt es schon."/>
        <phrase name="delete_title" text="Spieler löschen"/>
        <phrase name="delete_message1" text="Den Spieler "/>
        <phrase name="delete_message2" text=" mit allem Fortschritt löschen?"/>
        <phrase name="rename_title" text="Spieler umbenennen"/>
        <phrase name="rename_message" text="Gib den neuen Namen ein:"/>
        <phrase name="profile_corrupted_title" text="Beschädigter Spielstand"/>
        <phrase name="profile_corrupted_message" text="Der Spielstand dieses Spielers war beschädigt und wurde beiseitegelegt."/>
        <phrase name="default_player" text="Spieler"/>
      </section>
    </chapter>
  </resource>
</texts>
