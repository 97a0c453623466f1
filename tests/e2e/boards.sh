#!/usr/bin/env bash
# The two board minigames in the real game, from the content folders and from the packs:
# "-minigame mgame_l08" opens the units board and three clicks on the places (positions read through
# the test client) bring both units home; "-minigame mgame_l28" opens the traverse board and six drags
# along its bars (button down on a unit, the pointer moved past half way, button up) solve it; in the
# yard, the two tables open the same boards with loc_game, and both are solved there again.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config
# Screenshots are kept where VELMOR_SHOTS names a folder.
shots=${VELMOR_SHOTS:-$work}

# drag OUT FROM TO: the button goes down on FROM's position, the pointer moves in ten steps to three
# quarters of the way to TO's position, and the button comes up there.
drag() {
    local from to fx fy tx ty step point
    from=$(object_point "$1" "$2") && to=$(object_point "$1" "$3") || return 1
    read -r fx fy <<<"$from"
    read -r tx ty <<<"$to"
    point=$(window_point "$fx" "$fy") || return 1
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window_id" $point mousedown 1 2>/dev/null
    sleep 0.1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        point=$(window_point $((fx + (tx - fx) * step * 75 / 1000)) $((fy + (ty - fy) * step * 75 / 1000)))
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window_id" $point 2>/dev/null
        sleep 0.05
    done
    xdotool mouseup 1 2>/dev/null
    sleep 0.8
}

# solve_units OUT PREFIX: blue off red's home to the spare place, red home, blue home.
solve_units() {
    local number
    for number in 1 2 3; do
        click_object "$1" "${2}mgame_l08.place_$number" || return 1
        sleep 0.9
    done
}

# solve_traverse OUT PREFIX: blue from c through b up to d, red from a through b to c, blue from d
# through b to a.
solve_traverse() {
    local p="${2}mgame_l28.place_" move
    for move in c:b b:d a:b b:c d:b b:a; do
        drag "$1" "$p${move%:*}" "$p${move#*:}" || return 1
    done
}

# play_board HOW FOLDER KEY: the board opened with "-minigame KEY" and solved.
play_board() {
    local how=$1 folder=$2 key=$3
    local log="$folder/log.txt" out="$work/probe_${how}_$key.txt" last=place_3
    [ "$key" = mgame_l28 ] && last=place_d
    rm -rf "$profiles"
    local describe=()
    for place in place_1 place_2 place_3 place_a place_b place_c place_d; do
        describe+=(--describe "$key.$place")
    done
    start_probe "$how" "$out" --timeout 60 --wait-for "$key.$last" "${describe[@]}"
    start_game "$folder" -minigame "$key"
    game_started "$how" "$log" "$probe_pid" || return
    probe_done
    check "$how $key: the test client sees the places" grep -q "^object $key.$last" "$out"
    wait_text "$log" "Minigame: $key started" 20 || fail "$how $key: the minigame did not start"
    game_sleep 1
    import -window "$window_id" "$shots/${key}_$how.png" 2>/dev/null
    local solved=1
    if [ "$key" = mgame_l08 ]; then solve_units "$out" "" || solved=0; else solve_traverse "$out" "" || solved=0; fi
    if [ "$solved" = 1 ] && wait_text "$log" "Minigame: $key won" 20; then
        ok "$how $key: played to its end by the player's input"
    else
        fail "$how $key: the input did not solve the board"
        grep "Minigame\|$key" "$log" | tail -20
    fi
    import -window "$window_id" "$shots/${key}_${how}_won.png" 2>/dev/null
    check "$how $key: a won board stops" wait_text "$log" "Minigame: $key stopped" 10
    check "$how $key: nothing was reported broken or missing" bash -c \
        "! grep -qi 'Failed to init minigame\|no minigame\|no place\|heads no link\|missing' '$log'"
    stop_game "$how $key: the game ends with code 0"
}

# play_yard HOW FOLDER: the tables in the yard open both boards, each solved there. One test-client
# session reads the tables, then each board's places once it is open.
play_yard() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_${how}_yard.txt"
    rm -rf "$profiles"
    start_probe "$how" "$out" --timeout 150 --wait-for loc_yard.board_traverse \
        --describe loc_yard.board_units --describe loc_yard.board_traverse \
        --wait-for loc_yard.mgame_l08.place_3 --describe loc_yard.mgame_l08.place_1 \
        --describe loc_yard.mgame_l08.place_2 --describe loc_yard.mgame_l08.place_3 \
        --wait-for loc_yard.mgame_l28.place_d --describe loc_yard.mgame_l28.place_a \
        --describe loc_yard.mgame_l28.place_b --describe loc_yard.mgame_l28.place_c \
        --describe loc_yard.mgame_l28.place_d
    start_in_location "$how" "$folder" loc_yard "the yard" "$probe_pid" || return
    unset VELMOR_TEST_SOCKET
    wait_text "$out" "object loc_yard.board_traverse" 20 || fail "$how: the test client never saw the tables"
    sleep 1
    import -window "$window_id" "$shots/yard_$how.png" 2>/dev/null
    click_object "$out" loc_yard.board_units
    check "$how: the red table opens the units board" wait_text "$log" "Minigame: mgame_l08 started" 20
    wait_text "$out" "object loc_yard.mgame_l08.place_3" 20 || fail "$how: the test client never saw the units board"
    sleep 1
    solve_units "$out" loc_yard.
    check "$how: the units board is won in the yard" wait_text "$log" "Minigame: mgame_l08 won" 20
    wait_text "$log" "Minigame: mgame_l08 stopped" 10
    sleep 1.5

    click_object "$out" loc_yard.board_traverse
    check "$how: the blue table opens the traverse board" wait_text "$log" "Minigame: mgame_l28 started" 20
    wait_exit "$probe_pid"
    check "$how: the test client sees the traverse board" grep -q "^object loc_yard.mgame_l28.place_d" "$out"
    game_sleep 1
    solve_traverse "$out" loc_yard.
    check "$how: the traverse board is won in the yard" wait_text "$log" "Minigame: mgame_l28 won" 20
    stop_game "$how: the game ends with code 0 after the yard"
}

play_boards() {
    play_board "$1" "$2" mgame_l08
    play_board "$1" "$2" mgame_l28
    play_yard "$1" "$2"
}

play_from_folders_and_packs play_boards
