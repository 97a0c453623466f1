#!/usr/bin/env bash
# A saved game continued inside each hidden-object room, from folders and from packs: a saved game
# in the room is continued with "-load" (the room's first visit), one thing is found there and the
# game is quit; the next "-load" continues the same visit (the room's set-up does not run again) and
# the search comes back as its own kind, not as a plain text list: the counting sentence of the list
# room, the group list of the group room, the silhouettes of the silhouette room, and in both
# selection rooms a found thing that hops into the room's tray. The thing found before the quit still
# shows as found.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config
# A location loads for a while on a loaded machine: its log lines are waited for generously.
log_wait=60
fields=games_panel.ispy_panel

# Each room: the thing found before the quit, the thing found after it (selection rooms only), and
# the panel object that only the room's own kind of search shows.
rooms=(
    "loc_ho_list key_a - $fields.ispy_field_enumeration"
    "loc_ho_group ring - $fields.field_3"
    "loc_ho_shadow vase - $fields.field_4.window.anchor.root.mask"
    "loc_ho_select thing_1 thing_2 $fields.field_sel"
    "loc_ho_select16 thing_1 thing_2 $fields.field_sel"
)

# find_thing ROOM NAME: clicks the thing NAME where the test client saw it (in $out) until the game logs
# its find.
find_thing() {
    local point
    point=$(child_point "$out" "$1" "$2")
    # shellcheck disable=SC2086
    if [ -n "$point" ] && click_until_logged $point "Hidden objects: found $2"; then
        ok "$how: $1: a click finds $2"
    else
        fail "$how: $1: a click finds $2"
    fi
}

# hops_into_tray ROOM NAME: once its slide has played, the found thing NAME lies in ROOM's tray (a
# 780 x 72 box round the tray's place) and stays there, disabled.
hops_into_tray() {
    local reply="$work/tray.txt" thing tray enabled
    game_sleep 1
    game_query --describe "$1.$2" --describe "$1.tray" >"$reply" ||
        fail "$how: the test client did not describe $2 and the tray"
    thing=$(probe_field "$reply" "$1.$2" global_pos)
    tray=$(probe_field "$reply" "$1.tray" global_pos)
    enabled=$(probe_field "$reply" "$1.$2" enabled)
    check "$how: $1 continued: the found $2 stays, disabled" test "$enabled" = false
    check "$how: $1 continued: the found $2 hops into the tray ($thing; tray $tray)" \
        awk -v a="$thing" -v b="$tray" 'BEGIN {
        if (split(a, p, " ") < 2 || split(b, q, " ") < 2) exit 1
        dx = p[1] - q[1]; dy = p[2] - q[2]
        exit !(dx >= -390 && dx <= 390 && dy >= -36 && dy <= 36) }'
}

# found_before_shows ROOM NAME: after the continue the thing NAME found before the quit still shows as
# found: in the group list its entry is green (0.3 1 0.3), not grey like the things to find; in the
# selection rooms it keeps its line on the first page, so the second page's first thing (thing_5) is
# not findable yet.
found_before_shows() {
    local reply="$work/found_before.txt" colour enabled
    case $1 in
    loc_ho_group)
        game_sleep 1
        game_query --describe "$fields.field_3.entry_$2" >"$reply" || fail "$how: the test client did not describe entry_$2"
        colour=$(probe_field "$reply" "$fields.field_3.entry_$2" geometry_color)
        check "$how: $1 continued: the entry of $2 found before is green ($colour)" \
            awk -v c="$colour" 'BEGIN { n = split(c, v, "[ ,]+"); exit !(n >= 3 && v[1] < 0.5 && v[2] > 0.9 && v[3] < 0.5) }'
        ;;
    loc_ho_select | loc_ho_select16)
        game_query --describe "$1.thing_5" >"$reply" || fail "$how: the test client did not describe thing_5"
        enabled=$(probe_field "$reply" "$1.thing_5" enabled)
        check "$how: $1 continued: $2 keeps its line, the next page waits (thing_5 enabled: $enabled)" test "$enabled" = false
        ;;
    esac
}

# continue_in HOW FOLDER ROOM BEFORE AFTER OWN: the room's search, quit after one find and continued.
continue_in() {
    local room=$3 before=$4 after=$5 own=$6
    out="$work/probe_${room}_$how.txt"
    : >"$out"
    write_slot "$slot" "$room" true

    # The first visit: the room sets its search up and shows its own kind; one find, then the quit.
    start_game "$folder" -load
    game_started "$how" "$log" || return
    logged "$log" "$room: loaded" "$how: $room: the first visit sets the room up"
    VELMOR_QUERY_WAIT=150 game_query --wait-for "$room.$before" --describe "$room" --wait-for "$own" >>"$out" ||
        fail "$how: $room: the first visit shows no $own"
    find_thing "$room" "$before"
    game_sleep 1
    close_window
    check "$how: $room: the quit ends with code 0" test "$exit_code" = 0

    # The continue: the same visit goes on, with the room's own kind of search.
    start_game "$folder" -load
    game_started "$how" "$log" || return
    logged "$log" "$room: running" "$how: $room: the saved game continues in the room"
    if VELMOR_QUERY_WAIT=60 game_query --wait-for "$room.$before" --wait-for "$own" >>"$out"; then
        ok "$how: $room continued: the search shows $own"
    else
        fail "$how: $room continued: the search shows $own"
    fi
    check "$how: $room continued: the room is not set up again" test "$(count_text "$log" "$room: loaded")" = 0
    check "$how: $room continued: no plain text list in its place" test -z "$(object_path ispy_field_text)"
    found_before_shows "$room" "$before"
    if [ "$after" != - ]; then
        game_query --describe "$room" >>"$out"
        find_thing "$room" "$after"
        hops_into_tray "$room" "$after"
    fi
    shot_settled "continued_${room}_$how" || fail "$how: $room continued: the picture never stood still"
    close_window
    check "$how: $room continued: the quit ends with code 0" test "$exit_code" = 0
    keep_if_failed "$work/continued_${room}_$how.png" "$out" "$log"
}

play_continue() {
    how=$1
    folder=$2
    log="$folder/log.txt"
    # A first run makes the profile "Player" and its slot; the slot is then replaced for each room.
    make_profile "$how" "$folder"
    local entry
    for entry in "${rooms[@]}"; do
        # shellcheck disable=SC2086
        continue_in "$how" "$folder" $entry
    done
}

play_from_folders_and_packs play_continue
