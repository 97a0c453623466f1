#!/usr/bin/env bash
# The hall's note read before its chest, as a new player may: right after the intro the picture's
# close-up is opened and its latch shows the note; only then the key opens the chest. The read
# counts: the story moves past the note as soon as the chest is open, with no second look behind
# the latch, and the hint button sends the player on (the hall's door, then the yard's hatch), not
# back to the picture or through the yard's gate. From the content folders and from the packs.
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"

# hint_says WHAT LINE SCENE: once the hint scene of the last press has gone, F4 charges the hint
# button and a press on it gives a hint; the game logs it as LINE. SCENE is the hint scene it shows.
hint_says() {
    local before try said
    [ -z "${hint_scene:-}" ] || wait_object_gone "$hint_scene" 30 || fail "$how: the hint scene '$hint_scene' never went"
    hint_scene=$3
    before=$(count_text "$log" "Hint: ")
    for try in 1 2 3; do
        press F4
        press_design 70 713
        wait_until 20 count_above "$log" "Hint: " "$before" && break
    done
    said=$(grep -F "Hint: " "$log" | tail -1)
    check "$how: $1: the hint says '$2' (it said '$said')" test "$said" = "$2"
}

play_note_first() {
    how=$1
    local folder=$2
    log="$folder/log.txt"
    probe_out="$work/probe_$how.txt"
    : >"$probe_out"
    hint_scene=""

    # A new player, the cheat keys, a new game on the medium difficulty.
    rm -rf "$profiles"
    windowed_config
    start_game "$folder"
    if [ -z "$window_id" ]; then
        window_missing "$how" "$log"
        return
    fi
    to_menu
    check "$how: the typed name makes the profile" type_name Ada "$log"
    check "$how: the cheat code turns the cheat keys on" cheat_keys
    click_until_shown 512 223 window_difficulty || fail "$how: new game never showed the difficulty"
    click_design 322 358
    game_frames 2
    click_until_logged 512 503 "Difficulty: 1 chosen" || fail "$how: the difficulty was not taken"
    logged "main: story step hall" "after the movie the story is in the hall"
    enter loc_hall || { abandon "loc_hall never ran"; return; }
    check "$how: the keeper's greeting after the intro is answered" answer_greeting "$log"
    # The intro's achievement popup covers the top right for a while: the clicks start once it has gone.
    wait_until 30 window_shown achievement_get
    wait_until 90 window_hidden achievement_get || fail "$how: the intro's achievement popup never went"

    # The note first: the picture's close-up, its latch, and out again.
    click_object_until loc_hall picture "loc_hall_closeup: running"
    enter loc_hall_closeup loc_hall.loc_hall_closeup || { abandon "no close-up"; return; }
    click_object_until loc_hall.loc_hall_closeup latch "loc_hall_closeup: note shown" ||
        fail "$how: the latch does not show the note"
    check "$how: the note read before the chest does not skip the chest" \
        test "$(count_text "$log" "story step closeup")" = 0
    click_until_logged 120 120 "loc_hall_closeup: closed" || fail "$how: the close-up did not close"
    hint_says "the note read" "Hint: kind 0 at 'key' in 'loc_hall'" hint

    # The key on the chest: the note read before counts now.
    click_object_until loc_hall key "loc_hall: clicked key" || fail "$how: the key was not taken"
    click_object_until loc_hall chest "loc_hall: story step chest" || fail "$how: the chest did not open"
    logged "loc_hall: story step closeup" "the chest open, the note read before moves the story on"
    check "$how: no second look behind the latch was needed" \
        test "$(count_text "$log" "loc_hall_closeup: note")" = 1
    hint_says "the chest open" "Hint: kind 4 at 'door' in 'loc_hall'" cur_right

    # The yard: its hatch is the next step.
    click_object_until loc_hall door "loc_hall: clicked door" || fail "$how: the door was not taken"
    enter loc_yard || { abandon "loc_yard never ran"; return; }
    logged "loc_yard: story step yard" "the story reaches the yard"
    hint_says "the yard" "Hint: kind 2 at 'hatch' in 'loc_yard'" hint
    if [ "$failed" != 0 ]; then cp "$log" "$probe_out" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null; fi
    close_window
    check "$how: the game ends with code 0" test "$exit_code" = 0
}

play_from_folders_and_packs play_note_first
