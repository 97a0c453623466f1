#!/usr/bin/env bash
# The maze minigame in the real game, from the content folders and from the packs: "-minigame
# mgame_l08_2" opens it; the arrow keys walk the hero right into the wall, which kills it, and it
# comes back to the start; a click on the up arrow (its position read through the test client) and
# the arrow keys then lead it through the bend to the exit, which solves the maze. From the hall,
# the maze board opens it with loc_game and the keys solve it again.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config


# walk LOG KEY POINT N: presses KEY and waits for the hero to stand at point_POINT for the Nth time.
walk() {
    press "$2" 0.5
    wait_count "$1" "Maze: the hero stands at point_$3" "$4"
}

# solve_from_start LOG: from the start, up through the bend (point 4) to point 7, right to 8 and to the exit at
# 9, and right out of it to 10; the maze completes, is won and stops.
solve_from_start() {
    local log=$1 seventh
    seventh=$(($(count_text "$log" "stands at point_7") + 1))
    walk "$log" Up 7 "$seventh" && walk "$log" Right 8 1 && walk "$log" Right 9 1 && walk "$log" Right 10 1 &&
        wait_text "$log" "Minigame: mgame_l08_2 won" 20
}

# pale_label_gone NAME: the screenshot shows none of the pale yellow of the hall's "Maze" label in
# the design area where the label stands (x 650..715, y 190..220, origin top left).
pale_label_gone() {
    local width height x0 y0 x1 y1 pale
    read -r width height <<<"$(identify -format '%w %h' "$work/$1.png" 2>/dev/null)"
    [ -n "${height:-}" ] || return 1
    read -r x0 y0 <<<"$(fit_point "$width" "$height" 650 190)"
    read -r x1 y1 <<<"$(fit_point "$width" "$height" 715 220)"
    pale=$(convert "$work/$1.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage \
        -fx "r > 0.8 && g > 0.8 && b > 0.6 && b < 0.9" -format "%[fx:int(mean * w * h + 0.5)]" info: 2>/dev/null)
    [ "$pale" = 0 ]
}

play_maze() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_$how.txt"
    rm -rf "$profiles"

    # The test entry: the maze under the scene root, the panel open.
    start_game "$folder" -minigame mgame_l08_2
    game_started "$how" "$log" || return
    VELMOR_QUERY_WAIT=60 game_query --wait-for mgame_l08_2.ring.arrow_up \
        --describe mgame_l08_2.ring.arrow_up >"$out"
    check "$how: the test client sees the up arrow" grep -q "^object mgame_l08_2.ring.arrow_up" "$out"
    wait_text "$log" "Minigame: mgame_l08_2 started" 20 || fail "$how: the maze did not start"
    check "$how: the hero appears at the start" wait_count "$log" "Maze: the hero stands at point_1" 1
    wait_shown mgame_l08_2 || fail "$how: the maze never finished its show"
    game_sleep 0.5
    shot "maze_$how"

    # Right to point 2, then right again into the wall: the hero dies and comes back to the start.
    check "$how: the right key walks the hero to point 2" walk "$log" Right 2 1
    press Right 0.5
    if wait_text "$log" "Maze: the hero was hit by obstacle_1" 20 &&
        wait_text "$log" "Maze: the hero is back at the spawn point" 20 &&
        wait_count "$log" "Maze: the hero stands at point_1" 2; then
        ok "$how: the wall kills the hero and it returns to the start"
    else
        fail "$how: the hero was not killed and respawned"
        grep "Maze" "$log"
    fi

    # The up arrow sends it through the bend at point 4 to point 7 without stopping there.
    game_sleep 0.5
    click_object "$out" mgame_l08_2.ring.arrow_up
    check "$how: the up arrow walks the hero through the bend to point 7" wait_count "$log" "stands at point_7" 1
    check "$how: the hero never stood at the bend" test "$(count_text "$log" "stands at point_4")" = 0
    if walk "$log" Right 8 1 && walk "$log" Right 9 1 && walk "$log" Right 10 1 &&
        wait_text "$log" "Minigame: mgame_l08_2 won" 20; then
        ok "$how: leaving the exit solves the maze"
    else
        fail "$how: the maze was not solved"
        grep "Maze\|Minigame" "$log"
    fi
    check "$how: the hero left by the exit" grep -q "Maze: the hero leaves by the exit" "$log"
    check "$how: the solved maze completes before it is won" bash -c \
        "grep -o 'Minigame: mgame_l08_2 [a-z]*' '$log' | tr '\n' , | grep -q 'started,Minigame: mgame_l08_2 completed,Minigame: mgame_l08_2 won,Minigame: mgame_l08_2 stopped,\$'"
    stop_game "$how: the game ends with code 0"

    # From the hall: the maze board opens it through loc_game.
    start_in_location "$how" "$folder" loc_hall "the hall" || return
    VELMOR_QUERY_WAIT=90 game_query --wait-for loc_hall.maze --describe loc_hall.maze >"$out"
    wait_shown loc_hall || fail "$how: the hall never finished its show"
    if click_object_until_logged "$out" loc_hall.maze "Minigame: mgame_l08_2 started" &&
        wait_count "$log" "stands at point_1" 1; then
        ok "$how: the hall's maze board opens the maze"
    else
        fail "$how: the board opened nothing"
        tail -20 "$log"
    fi
    # The hall's texts lie under the maze with the rest of the hall: its "Maze" label, right under
    # the pointer that clicked the board, does not show through. The pointer moves off first.
    move_design 900 620
    wait_shown mgame_l08_2 || fail "$how: the maze from the hall never finished its show"
    game_frames 2
    shot "maze_over_hall_$how"
    check "$how: the hall's label does not show over the maze" pale_label_gone "maze_over_hall_$how"
    if solve_from_start "$log"; then
        ok "$how: the keys solve the maze opened from the hall"
    else
        fail "$how: the keys did not solve the maze opened from the hall"
        grep "Maze\|Minigame\|loc_hall" "$log"
    fi
    stop_game "$how: the game ends with code 0 again"
    check "$how: nothing of the maze was reported missing or refused" bash -c \
        "! grep -i 'mgame.*missing\|no minigame\|Failed to init minigame\|cannot be implemented\|Maze: .*\(outside\|not positive\|no corridor\|marked\)' '$log'"
}

play_from_folders_and_packs play_maze
