#!/usr/bin/env bash
# The game flow driven by scripts, from the content folders and from the packs: "-script flow_demo"
# starts in the hall, whose one-shot arrival event fires once; two items reach the panel's strip;
# the intro plays through game_movie and "on_movie_played" fires once; in the yard the OK box the
# script asks for shows and its button answers it; a click on the gate leads back to the hall, the intro
# plays again and the game returns to the main menu. After the quit the saved game keeps the event
# that never fired but not the answered box, and a start with "-load" goes on from there.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
# The log waits allow 40 s.
log_wait=40

gate_at="80 478"
# The OK button of the message box.
box_ok_at="512 478"

play_flow() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    # A first run: the test entry makes the player's profile and saves into it (with a profile
    # already there it would play on a throw-away one).
    rm -f "$slot" "$(dirname "$slot")/profile_desc.info"
    start_game "$folder" -script flow_demo
    game_started "$how" "$log" || return
    logged "$log" "debug: hall loaded" "$how: the hall's arrival event fires"
    logged "$log" "debug: strip holds rope 1 lamp 1" "$how: the items added by the script are in the strip"
    logged "$log" "Movie: finished intro" "$how: the intro plays through game_movie to its end"
    logged "$log" "debug: movie played" "$how: on_movie_played fires after the movie"
    logged "$log" "debug: yard loaded, rope 1" "$how: the yard follows and the strip still holds the rope"
    logged "$log" "Message box: window_ok shown" "$how: the message box the script asks for shows"
    game_sleep 1
    # shellcheck disable=SC2086
    click_design $box_ok_at
    game_sleep 1
    # shellcheck disable=SC2086
    click_design $gate_at
    logged "$log" "debug: back in the hall" "$how: the gate leads back to the hall"
    logged "$log" "debug: last movie played" "$how: the intro plays again"
    logged "$log" "debug: main menu" "$how: the main menu event fires"
    logged "$log" "Game: back to the main menu" "$how: the game returns to the main menu"
    check "$how: on_movie_played fired once for the first movie" test "$(count_text "$log" "calls debug.on_movie_played")" = 1
    check "$how: the hall's arrival event fired once over two hall visits" test "$(count_text "$log" "debug: hall loaded")" = 1
    check "$how: the unfired event never ran" test "$(count_text "$log" "this never runs")" = 0

    close_window
    check "$how: exit code 0" test "$exit_code" = 0
    check "$how: the saved game keeps the registered event" grep -qaF "debug.never_fired" "$slot"
    check "$how: the saved game has no box left waiting" bash -c "! grep -qaF 'default\flow\message' '$slot'"
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/flow_$how.log" 2>/dev/null; fi
    continue_flow "$how" "$folder"
}

# continue_flow HOW FOLDER: a second start with "-load" goes on in the hall where the first run
# stopped, with the saved items in the strip (their count from the log; the test client sees the
# strip shown); no one-shot event fires on the way in and the unfired one stays registered, in the
# slot written at the quit too.
continue_flow() {
    local how="$1 -load" folder=$2
    local log="$folder/log.txt" out="$work/probe_$1.txt"
    local strip=games_panel.inv_panel.clip_rect.strip
    export VELMOR_TEST_SOCKET="$work/probe.sock"
    "$probe" --socket "$VELMOR_TEST_SOCKET" --timeout 40 --wait-for "$strip.place_2" \
        --describe "$strip.place_1" >"$out" 2>&1 &
    local probe_pid=$!
    wait_text "$out" listening 10 || fail "$how: probe did not start listening"
    start_game "$folder" -load
    unset VELMOR_TEST_SOCKET
    game_started "$how" "$log" "$probe_pid" || return
    logged "$log" "loc_hall: running" "$how: the game goes on in the hall"
    logged "$log" "Game panel: shown with 2 item(s) in the strip, 2 stored" "$how: the strip shows the two saved items"
    # The scene inspector tells no place's item apart: the names come from the log and the slot.
    if wait_text "$out" "object $strip.place_1" 30; then
        check "$how: the test client sees the strip shown in the panel" bash -c \
            "sed -n '/^object $strip.place_1\$/,/^real_visible/p' '$out' | grep -qx 'real_visible=true'"
    else
        fail "$how: the test client never saw the strip"
        cat "$out"
    fi
    wait_exit "$probe_pid"
    game_sleep 1
    check "$how: no one-shot event fired on the way in" test "$(count_text "$log" "Game: event")" = 0
    local slot_time
    slot_time=$(stat -c %Y.%y "$slot")
    close_window
    check "$how: exit code 0" test "$exit_code" = 0
    check "$how: the slot is written again at the quit" test "$(stat -c %Y.%y "$slot")" != "$slot_time"
    check "$how: the slot still keeps the registered event" grep -qaF "debug.never_fired" "$slot"
    if [ "$failed" != 0 ]; then
        cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/flow_$1_load.log" 2>/dev/null
        cat "$out"
    fi
}

play_from_folders_and_packs play_flow
