#!/usr/bin/env bash
# The sample story played from a new profile to the end credits, from folders and from packs: the
# name box, a new game on the medium difficulty, the intro movie, the hall (key, chest, the picture's
# close-up), the yard, the hidden-object rooms below its hatch (the list room searched to its end,
# one find in each of the others), then a quit and a continue through the main menu, the units board
# the yard opens by itself, the keeper's talk, the comics, the diary and its travel map back to the
# hall, which completes the story: the main menu's one-time jump into the bonus room, the credits
# watched to their end, and the quit through the menu. After each location the saved slot is read.
# Objects of the locations and of the board are clicked where the test client reports them; the
# menus, the panel, the diary and the map at their fixed design points. At each step of the story
# the hint button, pressed as a player would, points at what is to be done next: an object that is
# shown and takes clicks, or the way out. The only cheat key used is the one that charges the hint
# button (a player would wait minutes for it); the only minigame on the story's way (the units
# board) takes three clicks.
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"
slot="$profiles/slot0.slot"
index="$profiles/profile_desc.info"

# saved STEP WHAT [LATER LINE]: the slot has been written since the last look and holds the story
# step STEP; or, when the game goes on by itself and has already logged LINE, the later step LATER
# (its own save then replaced the one looked for).
saved() {
    local stamp
    stamp=$(stat -c %Y.%y "$slot" 2>/dev/null)
    if wait_until 60 slot_holds "$1" "${3:-}" "${4:-}" && [ "$stamp" != "${slot_stamp:-}" ]; then
        ok "$how: $2: the slot holds step $1${3:+ (or $3, the game having gone on)}"
    else
        fail "$how: $2: the slot holds step $1 (it holds '$(slot_field "$slot" story)')"
    fi
    slot_stamp=$(stat -c %Y.%y "$slot" 2>/dev/null)
}

# slot_holds STEP [LATER LINE]: the slot holds STEP, or LATER once the log holds LINE.
slot_holds() {
    local step
    step=$(slot_field "$slot" story)
    [ "$step" = "$1" ] || { [ -n "$2" ] && [ "$step" = "$2" ] && grep -qF -- "$3" "$log"; }
}

# first_line TEXT: the number of the log's first line that holds TEXT (0 when none).
first_line() { grep -nF -m1 -- "$1" "$log" | cut -d: -f1 | grep . || echo 0; }

# spot FILE NAME: "x,y" of the object described as NAME in FILE (the test client's output).
spot() {
    awk -v name="$2" '$1 == "object" && $2 == name { found = 1; next } found && $1 == "object" { exit }
        found && $1 ~ /^global_pos=/ { sub(/^global_pos=/, "", $1); print int($1 + 0.5) "," int($2 + 0.5); exit }' "$1"
}

# hint_at WHAT LINE SCENE PATH...: the cheat key F4 charges the hint button and a press on it gives
# the hint the log tells with LINE; its hint scene SCENE then stands on one of the objects PATH...,
# which is shown and takes clicks.
hint_at() {
    local what=$1 line=$2 scene=$3 before try path
    shift 3
    local out="$work/hint_$how.txt" args=(--wait-for "$scene" --describe "$scene")
    wait_object_gone "$scene" 30 || fail "$how: the last hint scene '$scene' never went"
    before=$(count_text "$log" "$line")
    for try in 1 2 3; do
        press F4
        press_design 70 713
        wait_until 20 count_above "$log" "$line" "$before" && break
    done
    if ! count_above "$log" "$line" "$before"; then
        fail "$how: $what: the hint gives '$line' (it gave '$(grep -F 'Hint: ' "$log" | tail -1)')"
        return 1
    fi
    for path in "$@"; do args+=(--describe "$path"); done
    game_query "${args[@]}" >"$out"
    local at
    at=$(spot "$out" "$scene")
    for path in "$@"; do
        if [ -n "$at" ] && [ "$(spot "$out" "$path")" = "$at" ] &&
            [ "$(probe_field "$out" "$path" real_visible)" = true ] &&
            [ "$(probe_field "$out" "$path" real_enabled)" = true ]; then
            ok "$how: $what: the hint points at $path"
            return 0
        fi
    done
    fail "$how: $what: the hint scene '$scene' at ($at) stands on none of $* shown and clickable"
    cp "$out" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
    return 1
}

play_story() {
    how=$1
    local folder=$2
    log="$folder/log.txt"
    rm -rf "$profiles"
    windowed_config
    slot_stamp=""

    # 1. A new player: the logos, the name box, a new game, the difficulty, the intro.
    probe_out="$work/probe1_$how.txt"
    : >"$probe_out"
    start_game "$folder"
    if [ -z "$window_id" ]; then
        window_missing "$how" "$log"
        return
    fi
    to_menu
    logged "Message box: window_create shown" "the first start asks for a name"
    check "$how: the typed name makes the profile" type_name Ada "$log"
    logged "Main menu: greeting 'Welcome, Ada!'" "the menu greets the new player"
    check "$how: the cheat code turns the cheat keys on" cheat_keys
    shot menu
    click_until_shown 512 223 window_difficulty || fail "$how: new game never showed the difficulty"
    shot difficulty
    click_design 322 358
    game_frames 2
    click_until_logged 512 503 "Difficulty: 1 chosen"
    logged "Difficulty: 1 chosen" "the new game asks for the difficulty"
    logged "main: story step intro" "the story begins with the intro"
    logged "Movie: finished intro" "the intro movie plays to its end"
    logged "main: story step hall" "after the movie the story is in the hall"
    enter loc_hall || { abandon "loc_hall never ran"; return; }
    # The keeper greets the new player once the intro is over (a click for each line), once a game.
    logged "[DLGMGR] : dialog loc_hall.greeting begins" "the hall plays the keeper's greeting"
    check "$how: the greeting comes after the intro" \
        test "$(first_line "Movie: finished intro")" -lt "$(first_line "dialog loc_hall.greeting begins")"
    click_until 'dialog_window_keeper says "Find the key and open the chest.' 6 "the keeper's greeting sends the player to the key and the chest"
    shot greeting
    check "$how: the greeting is answered to its end" answer_greeting "$log"

    # 2. The hall: the key on the chest, the latch of the picture's close-up, the door; the hint at
    # each step.
    hint_at "the hall" "Hint: kind 0 at 'key' in 'loc_hall'" hint loc_hall.key
    click_object_until loc_hall key "loc_hall: clicked key"
    logged "loc_hall: clicked key" "the key is taken"
    hint_at "the key in hand" "Hint: kind 2 at 'chest' in 'loc_hall'" hint loc_hall.chest
    click_object_until loc_hall chest "loc_hall: story step chest"
    logged "loc_hall: story step chest" "the key opens the chest"
    shot hall
    hint_at "the chest open" "Hint: kind 3 at 'picture' in 'loc_hall'" hint loc_hall.picture
    click_object_until loc_hall picture "loc_hall_closeup: running"
    enter loc_hall_closeup loc_hall.loc_hall_closeup || { abandon "no close-up"; return; }
    hint_at "the close-up" "Hint: kind 0 at 'latch' in 'loc_hall_closeup'" hint loc_hall.loc_hall_closeup.latch
    click_object_until loc_hall.loc_hall_closeup latch "loc_hall_closeup: story step closeup"
    logged "loc_hall_closeup: story step closeup" "the latch shows the note"
    hint_at "the note read" "Hint: nothing to do in 'loc_hall_closeup'" cur_up_right loc_hall.loc_hall_closeup.close
    click_until_logged 120 120 "loc_hall_closeup: closed"
    logged "loc_hall_closeup: closed" "a click beside the close-up closes it"
    hint_at "the hall done" "Hint: kind 4 at 'door' in 'loc_hall'" cur_right loc_hall.door
    click_object_until loc_hall door "loc_hall: clicked door"
    enter loc_yard || { abandon "loc_yard never ran"; return; }
    logged "loc_yard: story step yard" "the door leads to the yard"
    hint_at "the yard" "Hint: kind 2 at 'hatch' in 'loc_yard'" hint loc_yard.hatch
    saved closeup "leaving the hall"

    # 3. Below the hatch: the list room searched to its end.
    click_object_until loc_yard hatch "loc_yard: clicked hatch"
    enter loc_ho_list || { abandon "loc_ho_list never ran"; return; }
    saved yard "leaving the yard"
    hint_at "the search" "Hint: the hidden-object search points at one of its items" hint \
        loc_ho_list.key_a loc_ho_list.key_b loc_ho_list.key_c
    find_all loc_ho_list key_a key_b key_c
    logged "loc_ho_list: the keys are found, the list follows" "the counting search ends"
    find_all loc_ho_list coin feather cup_a cup_b
    logged "loc_ho_list: story step searched" "the list search completes the story's search"
    shot list
    hint_at "the search done" "Hint: kind 2 at 'door' in 'loc_ho_list'" hint loc_ho_list.door
    click_object_until loc_ho_list door "loc_ho_group: running"
    logged "loc_ho_group: running" "the list room's door leads on"
    saved searched "leaving the list room"

    # 4. The quit, and a continue through the main menu's start.
    close_window
    check "$how: the first sitting ends with code 0" test "$exit_code" = 0
    check "$how: the first sitting leaves the game saved in the group room" test "$(slot_location "$slot")" = loc_ho_group
    check "$how: the first sitting's save keeps the greeting played" test "$(slot_field "$slot" greeted)" = 1
    probe_out="$work/probe2_$how.txt"
    : >"$probe_out"
    start_game "$folder"
    if [ -z "$window_id" ]; then
        window_missing "$how: continue" "$log"
        return
    fi
    to_menu
    logged "Main menu: greeting 'Welcome, Ada!'" "the second start greets the saved player"
    check "$how: the cheat code turns the cheat keys on again" cheat_keys
    click_until_logged 512 223 "loc_ho_group: running"
    enter loc_ho_group || { abandon "loc_ho_group never ran"; return; }
    check "$how: the continued game asks for no difficulty again" bash -c "! grep -qF 'Difficulty:' '$log'"

    # 5. The other searches, one find each, and back to the yard.
    find_all loc_ho_group ring
    hint_at "the continued search" "Hint: the hidden-object search points at one of its items" hint \
        loc_ho_group.lamp_base loc_ho_group.lamp_shade loc_ho_group.clock_face loc_ho_group.clock_hand
    click_object_until loc_ho_group door "loc_ho_shadow: running"
    enter loc_ho_shadow || { abandon "loc_ho_shadow never ran"; return; }
    saved searched "leaving the group room"
    find_all loc_ho_shadow vase
    click_object_until loc_ho_shadow door "loc_ho_select: running"
    enter loc_ho_select || { abandon "loc_ho_select never ran"; return; }
    find_all loc_ho_select thing_1
    click_object_until loc_ho_select door "loc_ho_select16: running"
    enter loc_ho_select16 || { abandon "loc_ho_select16 never ran"; return; }
    find_all loc_ho_select16 thing_1
    click_object_until loc_ho_select16 door "loc_yard: running"
    enter loc_yard || { abandon "loc_yard never ran"; return; }

    # 6. The units board the yard opens, the talk and the comics that its win starts.
    logged "loc_yard: story step board" "back in the yard the units board opens"
    logged "Minigame: mgame_l08 started" "the story starts the units board"
    describe loc_yard.mgame_l08.place_3 loc_yard.mgame_l08.place_1 loc_yard.mgame_l08.place_2 \
        loc_yard.mgame_l08.place_3 || fail "$how: the test client never saw the board"
    shot board
    solve_units_board
    logged "Minigame: mgame_l08 won" "three clicks win the units board"
    logged "main: story step dialog" "the board's win starts the keeper's talk"
    logged "[DLGMGR] : dialog loc_yard.board_solved begins" "the talk begins"
    shot dialog
    click_until "main: story step comics" 8 "clicks run the talk to its end and start the comics"
    logged "Comics: page comics_page_1" "the comics' first page opens"
    shot comics
    click_until "main: story step travel" 6 "clicks turn the pages to the comics' end"
    hint_at "the way home" "Hint: kind 2 at 'gate' in 'loc_yard'" hint loc_yard.gate

    # 7. The diary, its travel map and the way home.
    click_until_logged 950 738 "Diary: opened" 5
    logged "Diary: opened" "the panel's diary button opens the diary"
    click_until_logged 904 620 "Diary: turned to spread 2"
    logged "Diary: turned to spread 2" "the arrow turns to the yard's pages"
    shot diary
    click_until_logged 512 620 "Map: 2 place(s) to press"
    logged "Map: 2 place(s) to press" "the diary's map button opens the travel map"
    shot map
    click_until_logged 300 398 "map: travel to loc_hall"
    logged "map: travel to loc_hall" "the hall on the map takes the player home"
    saved travel "leaving the yard by the map" done "loc_hall: story step done"

    # 8. The end: the story completes in the hall, the bonus room opens once, the credits.
    logged "loc_hall: story step done" "back in the hall the story is complete"
    check "$how: neither the continued game nor the hall's revisit greets again" \
        test "$(count_text "$log" "dialog loc_hall.greeting begins")" = 0
    logged "Game: back to the main menu" "the completed story returns to the main menu"
    # The main menu, shown once after the story is complete, goes at once for the bonus room.
    wait_shown extra_room || fail "$how: the bonus room never finished its show"
    shot bonus_room
    # The room's Back leads to the bonus hub, whose Back leads to the main menu; each click waits for
    # the window it leaves to report itself gone (a click during a show or hide is not taken).
    local try
    for try in 1 2 3; do
        click_design 512 618
        wait_until 20 window_hidden extra_room && break
    done
    wait_shown menu_extra || fail "$how: the bonus room's Back never showed the bonus hub"
    click_until_logged 512 573 "Game: back to the main menu" ||
        fail "$how: the bonus room's way back never reached the main menu"
    wait_shown main_menu || fail "$how: the main menu never reported itself shown again"
    click_until_logged 512 548 "Main menu: the credits were watched to their end" 1
    logged "Main menu: the credits were watched to their end" "the credits play to their end"
    wait_shown main_menu || fail "$how: the main menu never came back after the credits"
    shot end
    quit_by_menu
    check "$how: the game ends with code 0" test "$exit_code" = 0

    # 9. The files on disk.
    check "$how: the slot keeps the completed story" test "$(slot_field "$slot" story)" = done
    check "$how: the slot keeps the completion" test "$(slot_field "$slot" game_complete)" = true
    check "$how: the slot keeps the greeting played" test "$(slot_field "$slot" greeted)" = 1
    check "$how: the profile index names Ada and her slot" index_names "$index" Ada slot0.slot
    check "$how: no temporary file is left beside the saves" bash -c "! ls -a '$profiles' | grep -qiE 'tmp|~'"
    check "$how: config.xml is on disk" test -s "$profiles/config.xml"
    check "$how: the log names no missing resource" \
        bash -c "! grep -iE 'missing|unable|not found|cannot' '$log' | grep -v \"window 'main_menu' is missing\" | grep -q ."
    if [ "$failed" != 0 ]; then
        trail
        cp "$log" "$work/"*_"$how".png "$work/"probe*_"$how".txt "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
    fi
}

play_from_folders_and_packs play_story
