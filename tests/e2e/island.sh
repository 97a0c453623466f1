#!/usr/bin/env bash
# The island minigame in the real game, from the content folders and from the packs: "-minigame
# mgame_l04" opens it, and two clicks on its towers (positions read through the test client) win
# the wave: tower 1 for the ships from the north-east, tower 2 once the first ship from the
# south-west is out. From the yard, the sea chart opens it with loc_game; left alone, the ships
# break the three hearts, the wave starts again, and the towers then win it.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# click_at "X Y": a click at the window point (see window_point), worked out before it is needed.
click_at() {
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window_id" $1 click 1 2>/dev/null
}

# tower_points OUT PREFIX: sets tower_one and tower_two to the towers' window points. The ships
# keep the game's own time, so the points are worked out before the towers are clicked.
tower_points() {
    tower_one=$(object_point "$1" "$2.tower_1") && tower_two=$(object_point "$1" "$2.tower_2") || return 1
    # shellcheck disable=SC2086
    tower_one=$(window_point $tower_one) && tower_two=$(window_point $tower_two)
}

# defend PREFIX: tower 1 on at once (a click while the minigame still fades in is lost, so it is
# given again once the game has seen the first; a click on the tower that is on does nothing), tower
# 2 when a south-west ship is out (see tower_points).
defend() {
    [ -n "${tower_one:-}" ] && [ -n "${tower_two:-}" ] || return 1
    click_at "$tower_one"
    game_frames 2
    click_at "$tower_one"
    wait_object "$1.mg04island_ship_sw" 90 || return 1
    click_at "$tower_two"
}

play_island() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_$how.txt"
    rm -rf "$profiles"

    # The test entry: the island under the scene root, the panel open.
    start_game "$folder" -minigame mgame_l04
    game_started "$how" "$log" || return
    VELMOR_QUERY_WAIT=90 game_query --wait-for mgame_l04.tower_2 \
        --describe mgame_l04.tower_1 --describe mgame_l04.tower_2 --wait-for mgame_l04.heart_3 >"$out"
    grep -q "found mgame_l04.heart_3" "$out" || fail "$how: the test client never saw the island"
    wait_text "$log" "Minigame: mgame_l04 started" 20 || fail "$how: the minigame did not start"
    tower_one="" tower_two=""
    tower_points "$out" mgame_l04
    wait_shown mgame_l04 || fail "$how: the island never finished its show"
    shot "island_$how"
    if defend mgame_l04 && wait_text "$log" "Minigame: mgame_l04 won" 60; then
        ok "$how: the two towers sink every ship and win the island"
    else
        fail "$how: the towers did not win the island"
        grep "Minigame" "$log"
    fi
    check "$how: the island was not lost on the way" bash -c "! grep -q 'mgame_l04 defeated' '$log'"
    check "$how: a won island stops" wait_text "$log" "Minigame: mgame_l04 stopped" 10
    stop_game "$how: the game ends with code 0"

    # From the yard: the sea chart opens it; with no tower on the hearts break and the wave starts
    # again (its ships gone, then new ones), and the towers win the second round.
    local at=loc_yard.mgame_l04
    start_in_location "$how" "$folder" loc_yard "the yard" || return
    VELMOR_QUERY_WAIT=90 game_query --wait-for loc_yard.sea_chart \
        --describe loc_yard.sea_chart --wait-for loc_yard.background >"$out"
    grep -q "found loc_yard.background" "$out" || fail "$how: the test client never saw the sea chart"
    wait_shown loc_yard || fail "$how: the yard never finished its show"
    if click_object_until_logged "$out" loc_yard.sea_chart "loc_yard: island on_minigame_start"; then
        ok "$how: the sea chart opens the island with loc_game"
    else
        fail "$how: the sea chart opened nothing"
        tail -20 "$log"
    fi
    VELMOR_QUERY_WAIT=90 game_query --wait-for $at.tower_2 --describe $at.tower_1 --describe $at.tower_2 \
        --wait-for $at.heart_3 --wait-for $at.mg04island_ship_sw >>"$out"
    tower_one="" tower_two=""
    tower_points "$out" $at
    if wait_text "$log" "Minigame: mgame_l04 defeated" 90; then
        ok "$how: the ships break every heart and the island is lost"
    else
        fail "$how: the island was never lost"
    fi
    shot "island_lost_$how"
    # The lost wave's ships sink and go, and a pause passes before the new wave's first ship.
    if VELMOR_QUERY_WAIT=90 game_query --wait-gone $at.mg04island_ship_sw --wait-gone $at.mg04island_ship_ne \
        --wait-for $at.mg04island_ship_ne >>"$out"; then
        ok "$how: the wave starts again with new ships"
    else
        fail "$how: no new wave after the defeat"
    fi
    if defend $at && wait_text "$log" "loc_yard: island on_minigame_won" 60; then
        ok "$how: the towers win the second round"
    else
        fail "$how: the second round was not won"
        grep "Minigame" "$log"
    fi
    check "$how: the yard's script hears the stop" wait_text "$log" "loc_yard: island on_minigame_stop" 10
    check "$how: the island was lost only once" test "$(grep -c 'mgame_l04 defeated' "$log")" = 1
    stop_game "$how: the game ends with code 0 again"
    check "$how: nothing of the island was reported missing" bash -c \
        "! grep -i 'mgame_l04.*missing\|mg04island.*not found\|no minigame\|Failed to init minigame\|Invalid value structure' '$log'"
}

play_from_folders_and_packs play_island
