#!/usr/bin/env bash
# The game panel in the real game, from the content folders and from the packs: a saved game whose
# stored inventory holds nine items (one more than the strip's eight places) is continued with
# "-load"; the panel shows along the bottom with the first items in the strip (pixel probes at the
# places, the tree through the test client), the ninth item stays stored and is still in the slot
# after the quit; losing the focus opens the pause window and getting it back closes it.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# play_panel HOW FOLDER
play_panel() {
    local how=$1 folder=$2
    # A first run makes the profile "Player" and its slot; the slot is then replaced.
    make_profile "$how" "$folder"
    write_slot "$slot" sample_room false key:1,rope:1,lamp:1,coin:2,gem:1,map_piece:1,feather:1,candle:1,spare_lens:1 coin:3

    local out="$work/probe_$how.txt"
    start_game "$folder" -load
    game_started "$how" "$folder/log.txt" || return
    if wait_text "$folder/log.txt" "Game panel: shown with 8 item(s) in the strip, 9 stored" 60; then
        ok "$how: the panel shows eight items in the strip and keeps the ninth stored"
    else
        fail "$how: the panel did not show the stored items"
        grep "Game panel" "$folder/log.txt"
    fi
    VELMOR_QUERY_WAIT=150 game_query --wait-for games_panel.inv_panel.clip_rect.strip.place_8 \
        --tree --describe games_panel >"$out"
    if grep -q "^object games_panel" "$out"; then
        check "$how: the test client sees the strip's places in the panel" bash -c \
            "tr -d ' ' <'$out' | tr '\n' , | grep -q 'inv_panel,.*clip_rect,strip,place_1,.*place_8,'"
    else
        fail "$how: the test client never saw the panel"
        cat "$out"
    fi

    # The places: key (orange), lamp (yellow) and coin (teal) in the first, third and fourth place.
    game_sleep 1
    xdotool mousemove --window "$window_id" 512 300 2>/dev/null
    game_sleep 0.7
    shot "panel_$how"
    check "$how: the key shows in the first place" pixel_near 240 703 240 160 40
    check "$how: the lamp shows in the third place" pixel_near 420 703 250 200 60
    check "$how: the coin shows in the fourth place" pixel_near 510 703 40 160 150
    check "$how: the panel's bar runs along the bottom" pixel_near 200 760 24 28 40

    # Focus away to the root window and back.
    local root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    xdotool windowfocus "$root" 2>/dev/null
    if wait_text "$folder/log.txt" "Game panel: the game lost the focus; pause window" 20; then
        ok "$how: losing the focus opens the pause window"
        # An inactive game draws a frame only when a window message comes, and its clock stands
        # still: the picture is the one it drew with the log line.
        shot "pause_$how"
    else
        fail "$how: losing the focus opened no pause window"
    fi
    xdotool windowfocus "$window_id" 2>/dev/null
    if wait_text "$folder/log.txt" "Game panel: the focus is back; the pause window closes" 20; then
        ok "$how: the focus back closes the pause window"
    else
        fail "$how: the pause window stayed"
    fi
    game_sleep 0.5
    check "$how: the pause window is gone from the picture" pixel_near 240 703 240 160 40

    stop_game "$how: the game ends with code 0"
    check "$how: the saved game still holds the item the strip could not show" grep -qa "spare_lens" "$slot"
    check "$how: no part of the panel was reported missing" bash -c \
        "! grep -qi 'missing\|unknown\|no scene description\|not registered' '$folder/log.txt'"
}

play_from_folders_and_packs play_panel
