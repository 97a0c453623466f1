#!/usr/bin/env bash
# The boat minigame in the real game, from the content folders and from the packs: "-minigame
# mgame_l03" opens it; the boat, steered by holding the left button at points read through the test
# client, runs onto the first stage's rock and is wrecked once, comes back at the start, goes round
# the rock to the buoy, and crosses the second stage to its buoy, which wins the minigame. From the
# yard, the jetty opens it with loc_game.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# steer OUT OBJECT DX DY: moves the pointer (the button held or not) to the object's place, moved.
steer() {
    local design
    design=$(object_point "$@") || return 1
    # shellcheck disable=SC2086
    move_design $design
}
hold() { xdotool mousedown 1 2>/dev/null; }
let_go() { xdotool mouseup 1 2>/dev/null; }

play_boat() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_$how.txt"
    rm -rf "$profiles"

    start_game "$folder" -minigame mgame_l03
    game_started "$how" "$log" || return
    VELMOR_QUERY_WAIT=60 game_query --wait-for mgame_l03.boat \
        --describe mgame_l03.level_1.spawn --describe mgame_l03.level_1.rock --describe mgame_l03.level_1.buoy \
        --describe mgame_l03.level_2.buoy >"$out"
    check "$how: the test client sees the rock and both buoys" grep -q "^object mgame_l03.level_2.buoy" "$out"
    wait_text "$log" "Minigame: mgame_l03 started" 20 || fail "$how: the minigame did not start"
    wait_shown mgame_l03 || fail "$how: the minigame never finished its show"
    game_sleep 2
    shot "boat_$how"

    # Straight at the rock: wrecked once, and back at the start after the crash and the pause.
    steer "$out" mgame_l03.level_1.rock && hold
    if wait_text "$log" "Boat: wrecked in stage 1" 20; then
        ok "$how: the boat steered onto the rock is wrecked"
    else
        fail "$how: the boat never hit the rock"
        grep "Boat\|Minigame" "$log"
    fi
    let_go
    game_sleep 3.5
    check "$how: one wreck only" test "$(grep -c 'Boat: wrecked' "$log")" = 1

    # Round the rock: up and right of the start, right above the rock, then down to the buoy.
    steer "$out" mgame_l03.level_1.spawn 170 150 && hold
    game_sleep 2.5
    steer "$out" mgame_l03.level_1.rock 180 110
    game_sleep 2.5
    steer "$out" mgame_l03.level_1.buoy 40 0
    if wait_text "$log" "Boat: stage 1 reached its checkpoint" 20; then
        ok "$how: the boat steered round the rock reaches the first buoy"
    else
        fail "$how: the first buoy was not reached"
        grep "Boat\|Minigame" "$log"
    fi
    let_go

    # The second stage: straight across to its buoy, which wins.
    game_sleep 3
    steer "$out" mgame_l03.level_2.buoy 40 0 && hold
    if wait_text "$log" "Boat: stage 2 reached its checkpoint" 30 && wait_text "$log" "Minigame: mgame_l03 won" 20; then
        ok "$how: the second buoy wins the minigame"
    else
        fail "$how: the second stage was not won"
        grep "Boat\|Minigame" "$log"
    fi
    let_go
    check "$how: the won minigame stops" wait_text "$log" "Minigame: mgame_l03 stopped" 10
    check "$how: nothing of the minigame was reported missing or broken" bash -c \
        "! grep -i 'names no resource\|Game scene is broken\|no spawn point\|Not found creator' '$log'"
    stop_game "$how: the game ends with code 0"

    # From the yard: the jetty opens the boat minigame with loc_game.
    start_in_location "$how" "$folder" loc_yard "the yard" || return
    VELMOR_QUERY_WAIT=60 game_query --wait-for loc_yard.jetty --describe loc_yard.jetty >"$out"
    wait_shown loc_yard || fail "$how: the yard never finished its show"
    check "$how: the jetty opens the boat minigame" \
        click_object_until_logged "$out" loc_yard.jetty "Minigame: mgame_l03 started"
    stop_game "$how: the game ends with code 0 again"
}

play_from_folders_and_packs play_boat
