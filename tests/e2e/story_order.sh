#!/usr/bin/env bash
# The sample story played out of its order: a new player walks from the hall straight to the yard
# and down its hatch, and searches the list room to its end before the hall's key, chest and note.
# The search done early still counts: once the note is read and the yard reached, the story moves on
# past the search and the yard opens the units board. The keeper greets the player on the first
# arrival only: the walk back to the hall, after a quit and a continue, meets no greeting.
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"

play_out_of_order() {
    how=$1
    local folder=$2
    log="$folder/log.txt"
    probe_out="$work/probe_$how.txt"
    : >"$probe_out"
    new_player_game "$folder" || return
    logged "main: story step hall" "after the movie the story is in the hall"
    enter loc_hall || { abandon "loc_hall never ran"; return; }
    check "$how: the keeper's greeting after the intro is answered" answer_greeting "$log"
    # The intro's achievement shows its popup over the top right for a while, where the list room
    # keeps a key: the walk starts once it has gone.
    wait_until 30 window_shown achievement_get
    wait_until 90 window_hidden achievement_get || fail "$how: the intro's achievement popup never went"

    # The door first: the yard, its hatch and the list room searched to its end.
    click_object_until loc_hall door "loc_hall: clicked door"
    enter loc_yard || { abandon "loc_yard never ran"; return; }
    click_object_until loc_yard hatch "loc_yard: clicked hatch"
    enter loc_ho_list || { abandon "loc_ho_list never ran"; return; }
    find_all loc_ho_list key_a key_b key_c
    logged "loc_ho_list: the keys are found, the list follows" "the counting search ends"
    find_all loc_ho_list coin feather cup_a cup_b
    logged "loc_ho_list: search done" "the list search ends before the story asks for it"

    # Back round the rooms to the yard and through its gate to the hall.
    local room next
    for room in loc_ho_list loc_ho_group loc_ho_shadow loc_ho_select loc_ho_select16; do
        case $room in
        loc_ho_list) next=loc_ho_group ;;
        loc_ho_group) next=loc_ho_shadow ;;
        loc_ho_shadow) next=loc_ho_select ;;
        loc_ho_select) next=loc_ho_select16 ;;
        loc_ho_select16) next=loc_yard ;;
        esac
        click_object_until "$room" door "$next: running"
        enter "$next" || { abandon "$next never ran"; return; }
    done
    # A quit in the yard and a continue through the main menu; the story is still at the hall's step.
    close_window
    check "$how: the first sitting ends with code 0" test "$exit_code" = 0
    check "$how: the save keeps the greeting played" test "$(slot_field "$profiles/slot0.slot" greeted)" = 1
    start_game "$folder"
    [ -n "$window_id" ] || { window_missing "$how: continue" "$log"; return; }
    to_menu
    click_until_logged 512 223 "loc_yard: running"
    enter loc_yard || { abandon "the continued game never ran the yard"; return; }
    click_object_until loc_yard gate "loc_hall: running"
    enter loc_hall || { abandon "loc_hall never ran again"; return; }

    # The hall's steps now: the key on the chest, the note behind the picture, the door. The
    # continued game's visit is no first arrival: no greeting holds the hall, the key is taken at once.
    click_object_until loc_hall key "loc_hall: clicked key"
    check "$how: the hall's visit in the continued game plays no greeting" \
        test "$(count_text "$log" "dialog loc_hall.greeting begins")" = 0
    click_object_until loc_hall chest "loc_hall: story step chest"
    click_object_until loc_hall picture "loc_hall_closeup: running"
    enter loc_hall_closeup loc_hall.loc_hall_closeup || { abandon "no close-up"; return; }
    click_object_until loc_hall.loc_hall_closeup latch "loc_hall_closeup: story step closeup"
    click_until_logged 120 120 "loc_hall_closeup: closed"
    click_object_until loc_hall door "loc_hall: clicked door"
    enter loc_yard || { abandon "loc_yard never ran"; return; }
    logged "loc_yard: story step searched" "the yard counts the search done before"
    logged "loc_yard: story step board" "the yard opens the units board"
    logged "Minigame: mgame_l08 started" "the story goes on with the units board"
    stop_game
}

if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
    echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
    exit 1
fi
cp -r "$content" "$work/folders"
play_out_of_order folders "$work/folders"
finish
