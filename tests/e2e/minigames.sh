#!/usr/bin/env bash
# The steps minigame in the real game, from the content folders and from the packs: "-minigame
# mgame_l12" opens it over the panel and six clicks at the pillars' positions (read through the test
# client) solve it; from the yard, the standing stones open it with loc_game and the yard's script
# logs the four events in their order; a minigame left open is open again when the saved game is
# continued.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# solve OUT: the six clicks that bring every pillar to height 2, each at the height its pillar has
# reached by then (a step is 60 units up, animated for 0.3 s); the positions read are the start's.
solve() {
    local click number height
    for click in 1:0 2:1 3:0 4:1 5:0 5:1; do
        number=${click%:*}
        height=${click#*:}
        click_object "$1" "mgame_l12.$number" $((height * 60)) || return 1
        game_sleep 0.6
    done
}

# pillars PREFIX: the test client's requests that describe the five pillars under PREFIX.
pillars() {
    local number
    for number in 1 2 3 4 5; do echo "--describe $1.$number"; done
}

play_minigames() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_$how.txt"
    rm -rf "$profiles"

    # The test entry: the minigame under the scene root, the panel open.
    start_game "$folder" -minigame mgame_l12
    game_started "$how" "$log" || return
    # shellcheck disable=SC2046
    VELMOR_QUERY_WAIT=150 game_query --wait-for mgame_l12.5 $(pillars mgame_l12) >"$out"
    check "$how: the test client sees the five pillars" grep -q "^object mgame_l12.5" "$out"
    wait_text "$log" "Minigame: mgame_l12 started" 20 || fail "$how: the minigame did not start"
    game_sleep 1
    shot "steps_$how"
    if solve "$out" && wait_text "$log" "Minigame: mgame_l12 won" 20; then
        ok "$how: six clicks solve the steps minigame"
    else
        fail "$how: the clicks did not solve the minigame"
        grep "Minigame" "$log"
    fi
    check "$how: a won minigame stops" wait_text "$log" "Minigame: mgame_l12 stopped" 10
    stop_game "$how: the game ends with code 0"

    # From the yard: the stones open it through loc_game; the yard's script hears every event.
    start_in_location "$how" "$folder" loc_yard "the yard" || return
    VELMOR_QUERY_WAIT=150 game_query --wait-for loc_yard.stones --describe loc_yard.stones >"$out" ||
        fail "$how: the test client never saw the stones"
    # The yard takes clicks once it has come in: the click is repeated until the script hears it.
    local stones
    # shellcheck disable=SC2086
    stones=$(object_point "$out" loc_yard.stones) && click_until_logged $stones "loc_yard: clicked stones"
    if wait_text "$log" "loc_yard: steps on_minigame_start" 20; then
        ok "$how: the stones open the minigame with loc_game"
    else
        fail "$how: the stones opened nothing"
        tail -20 "$log"
    fi
    # shellcheck disable=SC2046
    VELMOR_QUERY_WAIT=150 game_query --wait-for loc_yard.mgame_l12.5 $(pillars loc_yard.mgame_l12) >"$out"
    sed -i 's/^object loc_yard\./object /' "$out"
    game_sleep 1
    solve "$out" || fail "$how: the pillars were not found in the yard's minigame"
    wait_text "$log" "loc_yard: steps on_minigame_stop" 20
    check "$how: the yard's script logs start, complete, won and stop in order" bash -c \
        "grep -o 'loc_yard: steps on_minigame_[a-z]*' '$log' | tr '\n' , | grep -q '^loc_yard: steps on_minigame_start,loc_yard: steps on_minigame_complete,loc_yard: steps on_minigame_won,loc_yard: steps on_minigame_stop,\$'"

    # Opened again and left open: continuing the saved game opens it again. (A test entry plays on a
    # throw-away profile when one exists; without one it makes the profile "Player", which is saved.)
    game_sleep 1
    stop_game
    rm -rf "$profiles"
    start_game "$folder" -location loc_yard
    wait_text "$log" "loc_yard: running" 30 || fail "$how: the yard did not open a second time"
    game_sleep 1
    click_design 250 518
    wait_text "$log" "Minigame: mgame_l12 started" 20 || fail "$how: the stones did not open the minigame again"
    game_sleep 1
    stop_game
    start_game "$folder" -load
    if wait_text "$log" "Minigame: mgame_l12 started" 40; then
        ok "$how: a minigame left open is open again in the continued game"
    else
        fail "$how: the continued game did not reopen the minigame"
        tail -20 "$log"
    fi
    stop_game "$how: the game ends with code 0 again"
    check "$how: nothing of the minigame was reported missing" bash -c \
        "! grep -i 'mgame.*missing\|no minigame\|Failed to init minigame' '$log'"
}

play_from_folders_and_packs play_minigames
