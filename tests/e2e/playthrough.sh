#!/usr/bin/env bash
# The sample story played from a new profile to the end credits, from folders and from packs: the
# name box, a new game on the medium difficulty, the intro movie, the hall (key, chest, the picture's
# close-up), the yard, the hidden-object rooms below its hatch (the list room searched to its end,
# one find in each of the others), then a quit and a continue through the main menu, the units board
# the yard opens by itself, the keeper's talk, the comics, the diary and its travel map back to the
# hall, which completes the story: the main menu's one-time jump into the bonus room, the credits
# watched to their end, and the quit through the menu. After each location the saved slot is read.
# Objects of the locations and of the board are clicked where the test client reports them; the
# menus, the panel, the diary and the map at their fixed design points. No cheat key is used: the
# only minigame on the story's way (the units board) takes three clicks.
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"
slot="$profiles/slot0.slot"
index="$profiles/profile_desc.info"

# saved STEP WHAT: the slot has been written since the last look and holds the story step STEP.
saved() {
    local stamp
    stamp=$(stat -c %Y.%y "$slot" 2>/dev/null)
    if wait_saved_step "$slot" "$1" 20 && [ "$stamp" != "${slot_stamp:-}" ]; then
        ok "$how: $2: the slot holds step $1"
    else
        fail "$how: $2: the slot holds step $1 (it holds '$(slot_field "$slot" story)')"
    fi
    slot_stamp=$(stat -c %Y.%y "$slot" 2>/dev/null)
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
    start_probe "$probe_out" --wait-for loc_hall.key --describe loc_hall \
        --wait-for loc_hall.loc_hall_closeup.latch --describe loc_hall.loc_hall_closeup \
        --wait-for loc_yard.hatch --describe loc_yard \
        --wait-for loc_ho_list.key_a --describe loc_ho_list
    start_game "$folder"
    if [ -z "$window_id" ]; then
        window_missing "$how" "$log" "$probe_pid"
        return
    fi
    to_menu
    logged "Message box: window_create shown" "the first start asks for a name"
    sleep 1
    check "$how: the typed name makes the profile" type_name Ada "$log"
    logged "Main menu: greeting 'Welcome, Ada!'" "the menu greets the new player"
    shot menu
    click_design 512 223
    sleep 1.5
    shot difficulty
    click_design 322 358
    sleep 0.5
    click_design 512 503
    logged "Difficulty: 1 chosen" "the new game asks for the difficulty"
    logged "main: story step intro" "the story begins with the intro"
    logged "Movie: finished intro" "the intro movie plays to its end"
    logged "main: story step hall" "after the movie the story is in the hall"
    enter loc_hall || { abandon "loc_hall never ran"; return; }

    # 2. The hall: the key on the chest, the latch of the picture's close-up, the door.
    click_object loc_hall key
    logged "loc_hall: clicked key" "the key is taken"
    sleep 0.5
    click_object loc_hall chest
    logged "loc_hall: story step chest" "the key opens the chest"
    shot hall
    click_object loc_hall picture
    enter loc_hall_closeup loc_hall.loc_hall_closeup || { abandon "no close-up"; return; }
    click_object loc_hall.loc_hall_closeup latch
    logged "loc_hall_closeup: story step closeup" "the latch shows the note"
    sleep 0.5
    click_design 120 120
    logged "loc_hall_closeup: closed" "a click beside the close-up closes it"
    sleep 1.5
    click_object_until loc_hall door "loc_hall: clicked door"
    enter loc_yard || { abandon "loc_yard never ran"; return; }
    logged "loc_yard: story step yard" "the door leads to the yard"
    saved closeup "leaving the hall"

    # 3. Below the hatch: the list room searched to its end.
    click_object_until loc_yard hatch "loc_yard: clicked hatch"
    enter loc_ho_list || { abandon "loc_ho_list never ran"; return; }
    saved yard "leaving the yard"
    find_all loc_ho_list key_a key_b key_c
    logged "loc_ho_list: the keys are found, the list follows" "the counting search ends"
    sleep 0.5
    find_all loc_ho_list coin feather cup_a cup_b
    logged "loc_ho_list: story step searched" "the list search completes the story's search"
    shot list
    click_object loc_ho_list door
    logged "loc_ho_group: running" "the list room's door leads on"
    saved searched "leaving the list room"
    wait_exit "$probe_pid"

    # 4. The quit, and a continue through the main menu's start.
    sleep 1
    close_window
    check "$how: the first sitting ends with code 0" test "$exit_code" = 0
    check "$how: the first sitting leaves the game saved in the group room" test "$(slot_location "$slot")" = loc_ho_group
    probe_out="$work/probe2_$how.txt"
    start_probe "$probe_out" --wait-for loc_ho_group.ring --describe loc_ho_group \
        --wait-for loc_ho_shadow.vase --describe loc_ho_shadow \
        --wait-for loc_ho_select.thing_1 --describe loc_ho_select \
        --wait-for loc_ho_select16.thing_1 --describe loc_ho_select16 \
        --wait-for loc_yard.mgame_l08.place_3 --describe loc_yard.mgame_l08.place_1 \
        --describe loc_yard.mgame_l08.place_2 --describe loc_yard.mgame_l08.place_3
    start_game "$folder"
    if [ -z "$window_id" ]; then
        window_missing "$how: continue" "$log" "$probe_pid"
        return
    fi
    to_menu
    logged "Main menu: greeting 'Welcome, Ada!'" "the second start greets the saved player"
    click_design 512 223
    enter loc_ho_group || { abandon "loc_ho_group never ran"; return; }
    check "$how: the continued game asks for no difficulty again" bash -c "! grep -qF 'Difficulty:' '$log'"

    # 5. The other searches, one find each, and back to the yard.
    find_all loc_ho_group ring
    click_object loc_ho_group door
    enter loc_ho_shadow || { abandon "loc_ho_shadow never ran"; return; }
    saved searched "leaving the group room"
    find_all loc_ho_shadow vase
    click_object loc_ho_shadow door
    enter loc_ho_select || { abandon "loc_ho_select never ran"; return; }
    find_all loc_ho_select thing_1
    click_object loc_ho_select door
    enter loc_ho_select16 || { abandon "loc_ho_select16 never ran"; return; }
    find_all loc_ho_select16 thing_1
    click_object loc_ho_select16 door
    enter loc_yard || { abandon "loc_yard never ran"; return; }

    # 6. The units board the yard opens, the talk and the comics that its win starts.
    logged "loc_yard: story step board" "back in the yard the units board opens"
    logged "Minigame: mgame_l08 started" "the story starts the units board"
    wait_text "$probe_out" "object loc_yard.mgame_l08.place_3" 20 || fail "$how: the test client never saw the board"
    sleep 1
    shot board
    for place in 1 2 3; do
        click_path loc_yard.mgame_l08.place_$place
        sleep 0.9
    done
    logged "Minigame: mgame_l08 won" "three clicks win the units board"
    logged "main: story step dialog" "the board's win starts the keeper's talk"
    logged "[DLGMGR] : dialog loc_yard.board_solved begins" "the talk begins"
    sleep 1.5
    shot dialog
    click_until "main: story step comics" 8 "clicks run the talk to its end and start the comics"
    logged "Comics: page comics_page_1" "the comics' first page opens"
    sleep 1.5
    shot comics
    click_until "main: story step travel" 6 "clicks turn the pages to the comics' end"

    # 7. The diary, its travel map and the way home.
    sleep 3
    click_design 950 738
    logged "Diary: opened" "the panel's diary button opens the diary"
    sleep 1
    click_design 904 620
    logged "Diary: turned to spread 2" "the arrow turns to the yard's pages"
    sleep 1
    shot diary
    click_design 512 620
    logged "Map: 2 place(s) to press" "the diary's map button opens the travel map"
    sleep 1
    shot map
    for _ in 1 2 3; do
        click_design 300 398
        wait_text "$log" "map: travel to loc_hall" 2 && break
    done
    logged "map: travel to loc_hall" "the hall on the map takes the player home"
    saved travel "leaving the yard by the map"

    # 8. The end: the story completes in the hall, the bonus room opens once, the credits.
    logged "loc_hall: story step done" "back in the hall the story is complete"
    logged "Game: back to the main menu" "the completed story returns to the main menu"
    sleep 2
    shot bonus_room
    click_design 512 618
    sleep 1.5
    click_design 512 573
    wait_count "Game: back to the main menu" 3 || fail "$how: the bonus room's way back never reached the main menu"
    sleep 2
    click_design 512 548
    logged "Main menu: the credits were watched to their end" "the credits play to their end"
    sleep 2
    shot end
    quit_by_menu
    check "$how: the game ends with code 0" test "$exit_code" = 0

    # 9. The files on disk.
    check "$how: the slot keeps the completed story" test "$(slot_field "$slot" story)" = done
    check "$how: the slot keeps the completion" test "$(slot_field "$slot" game_complete)" = true
    check "$how: the profile index names Ada and her slot" index_names "$index" Ada slot0.slot
    check "$how: no temporary file is left beside the saves" bash -c "! ls -a '$profiles' | grep -qiE 'tmp|~'"
    check "$how: config.xml is on disk" test -s "$profiles/config.xml"
    check "$how: the log names no missing resource" \
        bash -c "! grep -iE 'missing|unable|not found|cannot' '$log' | grep -v \"window 'main_menu' is missing\" | grep -q ."
    if [ "$failed" != 0 ]; then
        cp "$log" "$work/"*_"$how".png "$work/"probe*_"$how".txt "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
    fi
}

play_from_folders_and_packs play_story
