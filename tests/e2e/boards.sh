#!/usr/bin/env bash
# The two board minigames in the real game, from the content folders and from the packs:
# "-minigame mgame_l08" opens the units board and three clicks on the places (positions read through
# the test client) bring both units home; "-minigame mgame_l28" opens the traverse board and six drags
# along its bars (button down on a unit, the pointer moved past half way, button up; one of them a
# quick flick a little past its place) solve it; in the yard, the two tables open the same boards
# with loc_game, and both are solved there again.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config
# Screenshots are kept where VELMOR_SHOTS names a folder.
shots=${VELMOR_SHOTS:-$work}

# drag_ends OUT FROM TO: sets fx fy and tx ty to the design points of FROM's and TO's positions in
# OUT, and width height to the window's size; false when one of them is not known.
drag_ends() {
    local from to
    from=$(object_point "$1" "$2") && to=$(object_point "$1" "$3") || return 1
    read -r fx fy <<<"$from"
    read -r tx ty <<<"$to"
    read -r width height <<<"$(xdotool getwindowgeometry "$window_id" 2>/dev/null |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
    [ -n "$width" ]
}

# drag OUT FROM TO: the button goes down on FROM's position, the pointer moves in three steps to
# three quarters of the way to TO's position, and the button comes up there. The game reads the
# pointer once a frame and follows a drag from frame to frame, so each step waits for a frame it
# presented. The window's size is read once for the whole drag.
drag() {
    local step point
    drag_ends "$@" || return 1
    for step in 0 10 40 75; do
        point=$(fit_point "$width" "$height" $((fx + (tx - fx) * step / 100)) $((fy + (ty - fy) * step / 100)))
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window_id" $point 2>/dev/null
        [ "$step" = 0 ] && xdotool mousedown 1 2>/dev/null
        game_frames 1
    done
    xdotool mouseup 1 2>/dev/null
}

# flick OUT FROM TO: a quick flick, as a player makes one: the button goes down on FROM's position,
# the pointer goes to TO's position and a little past it in four moves with no frame waited for
# between them, and the button comes up at once; however the game's frames split the moves and the
# release, the unit ends on TO.
flick() {
    local step point
    drag_ends "$@" || return 1
    point=$(fit_point "$width" "$height" "$fx" "$fy")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window_id" $point mousedown 1 2>/dev/null
    game_frames 1
    for step in 25 50 75 105; do
        point=$(fit_point "$width" "$height" $((fx + (tx - fx) * step / 100)) $((fy + (ty - fy) * step / 100)))
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window_id" $point 2>/dev/null
    done
    xdotool mouseup 1 2>/dev/null
}

# same_point OUT A B: the objects A and B described in OUT stand within a design unit of each other.
same_point() {
    local a b
    a=$(probe_field "$1" "$2" global_pos) && b=$(probe_field "$1" "$3" global_pos) || return 1
    [ -n "$a" ] && [ -n "$b" ] && awk -v a="$a" -v b="$b" 'BEGIN { split(a, p, " "); split(b, q, " ")
        dx = p[1] - q[1]; dy = p[2] - q[2]; exit !(dx * dx + dy * dy <= 1) }'
}

# unit_on UNIT PLACE: the traverse unit at path UNIT stands on the place at path PLACE.
unit_on() {
    game_query --describe "$1" --describe "$2" >"$work/unit_on.txt" && same_point "$work/unit_on.txt" "$1" "$2"
}

# moved_or_won UNIT PLACE: the traverse unit stands on the place, or the board has been won ($log);
# a won board goes away, its units with it.
moved_or_won() { unit_on "$1" "$2" || grep -qF "Minigame: mgame_l28 won" "$log"; }

# joined_or_won PATH: the units board's unit stands under the place in PATH, or the board has been won.
joined_or_won() { wait_object "$1" 5 || grep -qF "Minigame: mgame_l08 won" "$log"; }

# click_until_moved OUT PLACE UNIT: clicks PLACE (its position in OUT) until the unit at path UNIT
# stands under another place (three tries, 30 s each), then waits for two frames: the board takes
# the next click once it has seen the move end. A click can land before the board takes clicks.
click_until_moved() {
    local try
    for try in 1 2 3; do
        click_object "$1" "$2" || return 1
        if wait_until 30 joined_or_won "$3"; then
            game_frames 2
            return 0
        fi
    done
    return 1
}

# solve_units OUT PREFIX: blue off red's home to the spare place, red home, blue home.
solve_units() {
    local b="${2}mgame_l08"
    click_until_moved "$1" "$b.place_1" "$b.place_3.blue" &&
        click_until_moved "$1" "$b.place_2" "$b.place_1.red" &&
        click_until_moved "$1" "$b.place_3" "$b.place_2.blue"
}

# solve_traverse OUT PREFIX: blue from c through b up to d, red from a through b to c, blue from d
# through b to a. Each drag is made until its unit has slid to the place it was dragged to (three
# tries; the last move wins, and a won board goes away), then a frame passes: the board takes the
# next drag once it has tested the move. Blue goes from b up to d with one quick flick, which must
# end on d at the first try.
solve_traverse() {
    local b="${2}mgame_l28" move gesture unit from to try
    for move in drag:blue:c:b flick:blue:b:d drag:red:a:b drag:red:b:c drag:blue:d:b drag:blue:b:a; do
        IFS=: read -r gesture unit from to <<<"$move"
        if [ "$gesture" = flick ]; then
            flick "$1" "$b.place_$from" "$b.place_$to" || return 1
            if ! wait_until 30 moved_or_won "$b.$unit" "$b.place_$to"; then
                echo "solve_traverse: the flick did not bring $unit from $from to $to"
                return 1
            fi
        else
            for try in 1 2 3; do
                drag "$1" "$b.place_$from" "$b.place_$to" || return 1
                wait_until 30 moved_or_won "$b.$unit" "$b.place_$to" && break
                [ "$try" = 3 ] && return 1
            done
        fi
        game_frames 1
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
    start_game "$folder" -minigame "$key"
    game_started "$how" "$log" || return
    VELMOR_QUERY_WAIT=60 game_query --wait-for "$key.$last" "${describe[@]}" >"$out"
    check "$how $key: the test client sees the places" grep -q "^object $key.$last" "$out"
    wait_text "$log" "Minigame: $key started" 20 || fail "$how $key: the minigame did not start"
    wait_shown "$key" || fail "$how $key: the board never finished its show"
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

# play_yard HOW FOLDER: the tables in the yard open both boards, each solved there. The test client
# reads the tables, then each board's places once it is open.
play_yard() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_${how}_yard.txt"
    rm -rf "$profiles"
    start_in_location "$how" "$folder" loc_yard "the yard" || return
    VELMOR_QUERY_WAIT=60 game_query --wait-for loc_yard.board_traverse \
        --describe loc_yard.board_units --describe loc_yard.board_traverse >"$out"
    grep -q "^object loc_yard.board_traverse" "$out" || fail "$how: the test client never saw the tables"
    wait_shown loc_yard || fail "$how: the yard never finished its show"
    import -window "$window_id" "$shots/yard_$how.png" 2>/dev/null
    check "$how: the red table opens the units board" \
        click_object_until_logged "$out" loc_yard.board_units "Minigame: mgame_l08 started"
    VELMOR_QUERY_WAIT=60 game_query --wait-for loc_yard.mgame_l08.place_3 --describe loc_yard.mgame_l08.place_1 \
        --describe loc_yard.mgame_l08.place_2 --describe loc_yard.mgame_l08.place_3 >>"$out"
    grep -q "^object loc_yard.mgame_l08.place_3" "$out" || fail "$how: the test client never saw the units board"
    wait_shown mgame_l08 || fail "$how: the units board never finished its show"
    solve_units "$out" loc_yard.
    check "$how: the units board is won in the yard" wait_text "$log" "Minigame: mgame_l08 won" 20
    wait_text "$log" "Minigame: mgame_l08 stopped" 10
    # The yard takes clicks again once the board has gone and the yard shows on its own.
    wait_until 60 window_hidden mgame_l08 || fail "$how: the units board never went away"
    wait_shown loc_yard || fail "$how: the yard did not come back after the units board"

    check "$how: the blue table opens the traverse board" \
        click_object_until_logged "$out" loc_yard.board_traverse "Minigame: mgame_l28 started"
    VELMOR_QUERY_WAIT=60 game_query --wait-for loc_yard.mgame_l28.place_d --describe loc_yard.mgame_l28.place_a \
        --describe loc_yard.mgame_l28.place_b --describe loc_yard.mgame_l28.place_c \
        --describe loc_yard.mgame_l28.place_d >>"$out"
    check "$how: the test client sees the traverse board" grep -q "^object loc_yard.mgame_l28.place_d" "$out"
    wait_shown mgame_l28 || fail "$how: the traverse board never finished its show"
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
