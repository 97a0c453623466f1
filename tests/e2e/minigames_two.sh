#!/usr/bin/env bash
# The shuffle, bridge, hook and swap minigames in the real game, from the content folders and from
# the packs: each opened with "-minigame KEY" and solved by the player's clicks and drags at the
# positions its objects report through the test client; and each opened from its marker stone in the
# yard.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# press_at X Y / move_to X Y / release: the left button held over design points, as a player drags;
# each step is seen by the game in a frame of its own.
press_at() {
    move_design "$1" "$2"
    game_frames 1
    xdotool mousedown 1 2>/dev/null
    game_frames 1
}
move_to() {
    move_design "$1" "$2"
    game_frames 1
}
release() {
    xdotool mouseup 1 2>/dev/null
    game_frames 1
}
# drag_design X1 Y1 X2 Y2: press at the first point, move half-way and on to the second, release.
drag_design() {
    press_at "$1" "$2"
    move_to $((($1 + $3) / 2)) $((($2 + $4) / 2))
    move_to "$3" "$4"
    release
}

# fast_drag_design X1 Y1 X2 Y2: as a hurried player drags: the pointer comes from the far corner onto
# the first point and the button goes down there at once, the pointer goes on to the second point in
# three moves, and the button comes up there at once; no frame is waited for between them, so the game
# reads the arrival with the press, and the last moves with the release.
fast_drag_design() {
    local step
    move_design 1000 740
    game_frames 1
    window_size || return 1
    fit_xy "$window_width" "$window_height" "$1" "$2"
    xdotool mousemove --window "$window_id" "$fit_x" "$fit_y" mousedown 1 2>/dev/null
    for step in 33 66 100; do
        fit_xy "$window_width" "$window_height" $(($1 + ($3 - $1) * step / 100)) $(($2 + ($4 - $2) * step / 100))
        xdotool mousemove --window "$window_id" "$fit_x" "$fit_y" 2>/dev/null
    done
    xdotool mouseup 1 2>/dev/null
    game_frames 1
}

# open_minigame HOW FOLDER KEY OBJECTS...: starts the game on the minigame with the probe describing
# the objects (names under KEY) into $out; false when no window appeared.
open_minigame() {
    local how=$1 folder=$2 key=$3 object
    shift 3
    local args=(--wait-for "$key.$1")
    for object in "$@"; do args+=(--describe "$key.$object"); done
    out="$work/probe_${how}_$key.txt"
    log="$folder/log.txt"
    start_game "$folder" -minigame "$key"
    game_started "$how $key" "$log" || return 1
    game_query "${args[@]}" >"$out" || fail "$how: the test client did not see $key"
    wait_text "$log" "Minigame: $key started" 60 || fail "$how: $key did not start"
    game_sleep 1.2  # the fade in
    return 0
}

# close_minigame HOW KEY WHAT: the minigame must have been won; the game then ends with code 0.
close_minigame() {
    if wait_text "$log" "Minigame: $2 won" 60; then
        ok "$1: $3"
    else
        fail "$1: $3"
        grep "Minigame" "$log"
    fi
    shot "${2}_$1"
    stop_game "$1: $2 ends with code 0"
    check "$1: $2 reported nothing missing" bash -c "! grep -i 'Failed to init minigame\|the scene has no\|without an object' '$log'"
}

# The shuffle: the thing on top over the keys is dragged aside, again and again, until the pick is
# the keys themselves.
solve_shuffle() {
    local keys kx ky count side
    keys=$(object_point "$out" mgame_l01.keys) || return 1
    read -r kx ky <<<"$keys"
    for count in $(seq 0 25); do
        grep -qF "Minigame: mgame_l01 completed" "$log" && return 0
        side=$((count % 2 == 0 ? 170 : 850))
        drag_design "$kx" "$ky" "$side" $((220 + (count / 2) * 30))
    done
    wait_text "$log" "Minigame: mgame_l01 completed" 30
}

# The bridge: every piece onto the target place of its colour, one glide after the other; the red
# one with a hurried drag that presses as the pointer arrives and lets go with its last moves.
solve_bridge() {
    local colour from to
    for colour in red yellow white blue green brown orange gray; do
        from=$(object_point "$out" "mgame_l23.$colour") || return 1
        to=$(object_point "$out" "mgame_l23.${colour}_place") || return 1
        # shellcheck disable=SC2086
        if [ "$colour" = red ]; then fast_drag_design $from $to; else drag_design $from $to; fi
        game_sleep 0.6
    done
}

# The hook: "Right" held for the time the carriage needs to stand over the chest, then "Drop". The
# time is the game's own: its clock has run that long while the button was down.
solve_hook() {
    local carriage chest right drop force cx chx seconds
    carriage=$(object_point "$out" mgame_l05.hook_cont) || return 1
    chest=$(object_point "$out" mgame_l05.objective_3) || return 1
    right=$(object_point "$out" mgame_l05.right_button) || return 1
    drop=$(object_point "$out" mgame_l05.down_button) || return 1
    force=160  # the carriage's "force" in the scene
    cx=${carriage%% *}
    chx=${chest%% *}
    seconds=$(awk -v a="$cx" -v b="$chx" -v f="$force" 'BEGIN { printf "%.2f", (b - a) / f }')
    # shellcheck disable=SC2086
    press_at $right
    game_sleep "$seconds"
    release
    game_sleep 0.3
    # shellcheck disable=SC2086
    click_design $drop
}

# The swap: the tiles stand on the five places top to bottom as 2, 4, 1, 5, 3; four swaps of
# neighbouring places (2-3, 1-2, 4-5, 3-4) sort them.
solve_swap() {
    local tile ys=() x=0 y pair a b
    for tile in 1 2 3 4 5; do
        read -r x y <<<"$(object_point "$out" "mgame_l22.$tile")" || return 1
        ys+=("$y")
    done
    mapfile -t ys < <(printf '%s\n' "${ys[@]}" | sort -n)
    for pair in 2:3 1:2 4:5 3:4; do
        a=${pair%:*}
        b=${pair#*:}
        click_design "$x" "${ys[$((a - 1))]}"
        game_sleep 0.3
        click_design "$x" "${ys[$((b - 1))]}"
        game_sleep 0.9
    done
}

play_minigames() {
    local how=$1 folder=$2
    if open_minigame "$how" "$folder" mgame_l01 candle keys; then
        solve_shuffle || fail "$how: the shuffle's keys were not found by the test client"
        close_minigame "$how" mgame_l01 "dragging things off the pile finds the keys and wins the shuffle"
    fi
    if open_minigame "$how" "$folder" mgame_l23 gray red yellow white blue green brown orange gray \
        red_place yellow_place white_place blue_place green_place brown_place orange_place gray_place; then
        solve_bridge || fail "$how: the bridge's pieces were not found by the test client"
        close_minigame "$how" mgame_l23 "eight drags onto the targets, one of them hurried, win the bridge"
    fi
    if open_minigame "$how" "$folder" mgame_l05 down_button hook_cont objective_3 right_button down_button; then
        solve_hook || fail "$how: the hook's carriage or buttons were not found by the test client"
        close_minigame "$how" mgame_l05 "the carriage moved over the chest and the dropped hook win the hook"
    fi
    if open_minigame "$how" "$folder" mgame_l22 5 1 2 3 4 5; then
        solve_swap || fail "$how: the swap's tiles were not found by the test client"
        close_minigame "$how" mgame_l22 "four swaps of neighbours win the swap"
    fi

    # From the yard: each marker stone opens its minigame with loc_game.
    [ "$how" = folders ] || return
    local stone key
    for stone in mg_shuffle:mgame_l01 mg_bridge:mgame_l23 mg_hook:mgame_l05 mg_swap:mgame_l22; do
        key=${stone#*:}
        stone=${stone%:*}
        out="$work/probe_yard_$stone.txt"
        rm -rf "$profiles/"*.slot
        start_game "$folder" -location loc_yard
        game_started "$how yard" "$folder/log.txt" || continue
        wait_text "$folder/log.txt" "loc_yard: running" 60 || fail "$how: the yard did not open"
        game_query --wait-for "loc_yard.$stone" --describe "loc_yard.$stone" >"$out" ||
            fail "$how: the test client did not see loc_yard.$stone"
        log="$folder/log.txt"
        check "$how: the yard's $stone opens $key" click_until_logged $(object_point "$out" "loc_yard.$stone") \
            "Minigame: $key started"
        stop_game
    done
}

play_from_folders_and_packs play_minigames
