#!/usr/bin/env bash
# The main menu as a player meets it, from folders and from packs: the first run ends its logo
# sequence in the menu, which asks for a name (typed), creates the profile and greets it; the
# options change the music volume (config.xml holds it after the quit) and cancel puts it back; new
# game asks for the difficulty and reaches the first location; the panel's menu pauses the game and
# leads back to the main menu; quit asks first (Escape keeps the game, Enter ends it).
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
# The log waits allow 30 s.
log_wait=30

# to_menu LOG: clicks the splashes away (in a corner no menu button covers) until the main menu
# shows, then waits for the menu window to report itself shown.
to_menu() {
    local returns
    returns=$(count_text "$1" "Game: back to the main menu")
    for _ in $(seq 1 30); do
        click_design 60 60
        wait_until 3 count_above "$1" "Game: back to the main menu" "$returns" && break
    done
    wait_shown main_menu || fail "the main menu never reported itself shown"
}

# drag_design X1 X2 Y: presses the button at (X1, Y), moves it to (X2, Y) in steps, each in a frame
# of its own, and lets go.
drag_design() {
    local x
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window_id" $(window_point "$1" "$3") mousedown 1
    game_frames 2
    for x in $(seq "$1" $((($2 - $1) / 4)) "$2"); do
        # shellcheck disable=SC2046
        xdotool mousemove --window "$window_id" $(window_point "$x" "$3")
        game_frames 1
    done
    xdotool mouseup 1
    game_frames 2
}

# music_volume: the music volume config.xml holds ("" when none).
music_volume() {
    sed -n 's/.*<music.volume value="\([^"]*\)".*/\1/p' "$config" 2>/dev/null
}

# ask_quit LOG: the quit button, until the question has been shown once more in LOG (three tries)
# and reports itself shown.
ask_quit() {
    local log=$1
    click_until_logged 512 648 "Message box: window_yn shown" && wait_shown window_yn
}

# quit_game HOW LOG: the quit question answered with Enter (again while LOG does not tell of the
# quit: a key can be lost while the focus settles), and the game ends with code 0.
quit_game() {
    check "$1: quit asks first" ask_quit "$2"
    for _ in 1 2 3; do
        press Return
        wait_text "$2" "Main menu: the player quits" 15 && break
    done
    wait_exit "$game_pid"
    check "$1: quitting through the menu ends the game with code 0" test "$exit_code" = 0
}

play() {
    local how=$1 folder=$2 log=$2/log.txt
    rm -rf "$XDG_DATA_HOME"
    windowed_config

    # 1. First run: the menu asks for a name, creates the profile and greets the player.
    start_game "$folder"
    game_started "$how: first run" "$log" || return
    to_menu "$log"
    logged "$log" "Game: back to the main menu" "$how: the logo sequence ends in the main menu"
    check "$how: the main menu is built (no missing window logged)" bash -c "! grep -qF \"'main_menu' is missing\" '$log'"
    logged "$log" "Message box: window_create shown" "$how: the first run asks for a name"
    wait_shown window_create || fail "$how: the name box never reported itself shown"
    import -window root "$work/$how-name.png"
    check "$how: the typed name is taken" type_name Wren "$log"
    logged "$log" "Profiles: 'Wren' created" "$how: the typed name makes the first profile"
    logged "$log" "Main menu: greeting 'Welcome, Wren!'" "$how: the menu greets the new player"
    import -window root "$work/$how-menu.png"

    # 2. Options: the music slider moves the music volume; ok keeps it until the quit writes it.
    click_until_shown 512 288 window_options || fail "$how: the options never showed"
    drag_design 740 470 248
    import -window root "$work/$how-options.png"
    click_design 400 628
    wait_until 60 window_hidden window_options || fail "$how: ok did not close the options"
    quit_game "$how: first run" "$log"
    local changed
    changed=$(music_volume)
    check "$how: config.xml holds the music volume chosen in the options ($changed)" \
        awk -v v="$changed" 'BEGIN { exit !(v != "" && v + 0 < 0.5) }'

    # 3. Second run: cancel puts the volume back.
    start_game "$folder"
    game_started "$how: second run" "$log" || return
    to_menu "$log"
    logged "$log" "Main menu: greeting 'Welcome, Wren!'" "$how: the second run greets the saved player"
    click_until_shown 512 288 window_options || fail "$how: the options never showed"
    drag_design 470 740 248
    click_design 624 628
    wait_until 60 window_hidden window_options || fail "$how: cancel did not close the options"

    # 4. New game: the difficulty question (medium, Start), the first location with the story's
    # opening movie and the keeper's greeting, then the panel's menu pauses the game and leads back.
    click_until_shown 512 223 window_difficulty || fail "$how: new game never showed the difficulty"
    click_design 322 358
    game_frames 2
    click_until_logged 512 503 "Difficulty: 1 chosen"
    logged "$log" "Difficulty: 1 chosen" "$how: new game asks for the difficulty first"
    logged "$log" "loc_hall: running" "$how: new game reaches the first location"
    logged "$log" "Movie: finished intro" "$how: the new game opens with the intro movie"
    check "$how: the keeper's greeting after the intro is answered" answer_greeting "$log"
    click_until_logged 950 688 "In-game menu: the game pauses" 5
    logged "$log" "In-game menu: the game pauses" "$how: the panel's menu button opens the in-game menu"
    wait_shown window_game_menu || fail "$how: the in-game menu never reported itself shown"
    import -window root "$work/$how-paused.png"
    local returns
    returns=$(count_text "$log" "Game: back to the main menu")
    click_design 512 528
    for _ in $(seq 1 50); do
        [ "$(count_text "$log" "Game: back to the main menu")" -gt "$returns" ] && break
        sleep 0.2
    done
    check "$how: the in-game menu leads back to the main menu" \
        test "$(count_text "$log" "Game: back to the main menu")" -gt "$returns"
    wait_shown main_menu || fail "$how: the main menu never reported itself shown"

    # 5. Quit asks first: Escape answers no and the game goes on.
    check "$how: quit asks first" ask_quit "$log"
    import -window root "$work/$how-quit.png"
    press Escape
    wait_until 60 window_hidden window_yn || fail "$how: Escape did not close the quit question"
    check "$how: no to the quit question keeps the game" kill -0 "$game_pid"
    quit_game "$how: second run" "$log"
    check "$how: cancel left the music volume as it was ($(music_volume))" test "$(music_volume)" = "$changed"
    check "$how: the player quit through the question" grep -qF "Main menu: the player quits" "$log"
}

play_from_folders_and_packs play
