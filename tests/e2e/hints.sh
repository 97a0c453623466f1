#!/usr/bin/env bash
# Found items and hints in the real game, from the content folders and from the packs: "-script
# hints_demo" opens the hall with the found-items window (a gem and a coin); "Take" closes it, both
# pictures fly into the strip and "on_items_acquired" reaches the script; the charged hint button,
# pressed as a player would, shows the hint scene over the key, whose place the test client compares
# with the key's own. Then "-script collect_demo" opens the list room's search with the default
# collect effect: the hint points at a hidden key, and a click on a key plays the collect effect that
# carries its picture to the list.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# x_y FILE OBJECT: "x,y" of OBJECT's global_pos in the probe's output FILE (a --describe reply).
x_y() {
    awk -v name="$2" '$1 == "object" && $2 == name { found = 1; next }
        found && $1 ~ /^global_pos=/ { sub(/^global_pos=/, "", $1); print int($1 + 0.5) "," int($2 + 0.5); exit }' "$1"
}

play_collect() {
    local how=$1 folder=$2 log="$2/log.txt"
    local out="$work/probe_collect_$how.txt"
    start_game "$folder" -script collect_demo
    game_started "$how" "$log" || return
    wait_text "$log" "loc_ho_list: running" 60 || fail "$how: the list room did not open"
    VELMOR_QUERY_WAIT=90 game_query --wait-for loc_ho_list.key_a --describe loc_ho_list >"$out"
    grep -q "^object loc_ho_list" "$out" || fail "$how: the test client did not describe the list room"
    wait_shown loc_ho_list || fail "$how: the list room never finished its show"

    press_design 70 713
    if wait_text "$log" "Hint: the hidden-object search points at one of its items" 20; then
        ok "$how: in a search the hint button points at a hidden item"
    else
        fail "$how: the search gave the hint nothing"
    fi
    local point
    point=$(child_point "$out" loc_ho_list key_a)
    if [ -n "$point" ]; then
        # shellcheck disable=SC2086
        press_design $point
        if wait_text "$log" "Collect effect 'ispy_collect_default' over 'key_a'" 20; then
            ok "$how: a found key plays the collect effect"
        else
            fail "$how: no collect effect over the found key"
            grep -E "Hidden objects|Collect" "$log"
        fi
        game_sleep 0.2
        shot "collect_$how"
    else
        fail "$how: the test client gave no position for key_a"
    fi
    game_sleep 1.5
    check "$how: the collect effect's scene was found" bash -c "! grep -q 'Collect effect: no scene description' '$log'"
    stop_game "$how: the game ends with code 0 after the search"
}

play_hints() {
    local how=$1 folder=$2 log="$2/log.txt"
    rm -rf "$profiles/"*.slot "$profiles/profile_desc.info"

    local out="$work/probe_$how.txt"
    : >"$out"

    start_game "$folder" -script hints_demo
    game_started "$how" "$log" || return
    if wait_text "$log" "Found items: the window shows 2 item(s)" 60; then
        ok "$how: the script's game_items_found opens the found-items window"
    else
        fail "$how: no found-items window"
        tail -20 "$log"
    fi
    wait_shown item_found || fail "$how: the found-items window never finished its show"
    shot "found_$how"
    check "$how: the window's back panel stands in the middle" pixel_near 300 300 24 28 40
    check "$how: the window shows the gem's picture" pixel_near 470 340 60 90 160

    # "Take" confirms: the window closes and both pictures fly into the strip.
    press_design 512 465
    if wait_text "$log" "debug: items acquired" 20; then
        ok "$how: confirming fires on_items_acquired"
    else
        fail "$how: on_items_acquired did not reach the script"
    fi
    if wait_text "$log" "Game panel: 'coin' flew into the strip" 20; then
        ok "$how: the found items fly into the strip"
    else
        fail "$how: the flights never reached the strip"
        grep -E "Found|Game panel" "$log"
    fi
    check "$how: the gem reached the strip first" bash -c \
        "grep -n \"flew into the strip\" '$log' | head -1 | grep -q \"'gem'\""
    # The window hides before it goes; the pictures rest in the strip once both have flown there.
    wait_until 60 window_hidden item_found || fail "$how: the found-items window never went away"
    game_frames 2
    shot "strip_$how"
    check "$how: the window is gone" pixel_near 300 300 91 66 51
    check "$how: the gem shows in the first place" pixel_near 250 713 60 90 160
    check "$how: the coin shows in the second place" pixel_near 340 713 40 160 150

    # The hint button was charged by the script: a press points at the key.
    press_design 70 713
    if wait_text "$log" "Hint: kind 0 at 'key' in 'loc_hall'" 20; then
        ok "$how: the charged hint button gives the hint to pick the key"
    else
        fail "$how: the hint button gave no hint"
        grep -E "Hint" "$log"
    fi
    # Asked once the hint is given: the test client serves one question at a time, and the presses
    # above wait for frames through it.
    game_query --wait-for hint --describe hint --describe loc_hall.key >>"$out"
    if wait_text "$out" "object loc_hall.key" 30; then
        local hint key
        hint=$(x_y "$out" hint)
        key=$(x_y "$out" loc_hall.key)
        check "$how: the hint scene stands on the key ($hint, key $key)" test -n "$hint" -a "$hint" = "$key"
    else
        fail "$how: the test client never saw the hint scene"
        cat "$out"
    fi
    shot "hint_$how"

    check "$how: no hint scene or window part was reported missing" bash -c \
        "! grep -qiE 'Hint scene .* is not found|no scene description|Not found creator' '$log'"
    stop_game "$how: the game ends with code 0"
    play_collect "$how" "$folder"
}

play_from_folders_and_packs play_hints
