#!/usr/bin/env bash
# Dialogs and comics in the real game, from the content folders and from the packs. "-script
# dialog_demo" starts the hall's greeting: the hero's and the keeper's windows come in, the first
# line shows by itself (its cloud on screen beside its portrait, no empty cloud for the keeper yet),
# every later line and the end need one click each, and the dialog's end event fires once after the
# windows have gone. "-script comics_demo" first runs a comics without pages, whose end fires at
# once, then three pages: each shows until a click, in order, and "on_end_comics" fires once after
# the last.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
# The log waits allow 40 s.
log_wait=40

# A spot of the hall with nothing to click: the clicks only move the dialog on.
quiet_spot="512 30"

# not_pixel_near X Y R G B: the window's pixel at the design point is not near (R, G, B).
not_pixel_near() { ! pixel_near "$@"; }

# click_and_wait FILE TEXT WHAT: a click on the quiet spot, then TEXT is awaited in FILE.
click_and_wait() {
    game_sleep 0.3
    # shellcheck disable=SC2086
    click_design $quiet_spot
    logged "$1" "$2" "$3"
}

play_dialog() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    start_game "$folder" -script dialog_demo
    game_started "$how dialog" "$log" || return
    logged "$log" "[DLGMGR] : dialog loc_hall.greeting begins" "$how: the greeting begins in the hall"
    logged "$log" 'dialog_window_hero says "Good evening!' "$how: the first line shows without a click"
    game_sleep 1.5
    shot "dialog_$how"
    check "$how: the hero's cloud is on screen, right of his portrait" pixel_near 277 300 245 240 219
    check "$how: the hero's portrait is on screen, bright while he talks" pixel_near 100 300 179 217 255
    check "$how: no empty cloud waits for the keeper" not_pixel_near 290 450 244 229 204
    check "$how: the next line waits for a click" test "$(count_text "$log" "dialog_window_keeper says")" = 0
    click_and_wait "$log" 'dialog_window_keeper says "It is.' "$how: a click shows the keeper's line"
    game_sleep 0.8
    check "$how: the keeper's cloud slides in left of the keeper's portrait" pixel_near 290 450 244 229 204
    check "$how: the keeper's cloud leaves the hero's portrait uncovered" pixel_near 240 330 114 153 216
    check "$how: the hero's cloud keeps its place" pixel_near 277 300 245 240 219
    click_and_wait "$log" 'dialog_window_hero says "The lantern' "$how: the next click the hero's"
    click_and_wait "$log" 'dialog_window_keeper says "Find the key' "$how: and the last line"
    game_sleep 1
    check "$how: the dialog waits for the click after the last line" test "$(count_text "$log" "debug: dialog ended")" = 0
    click_and_wait "$log" "debug: dialog ended" "$how: the click after the last line ends the dialog with its event"
    game_sleep 1
    check "$how: on_dialog_end fired once" test "$(count_text "$log" "calls debug.on_dialog_done")" = 1
    check "$how: the speaker windows have gone" pixel_near 277 300 90 65 50
    check "$how: no dialog was unknown" test "$(count_text "$log" "Unknown dialog")" = 0
    close_window
    check "$how dialog: exit code 0" test "$exit_code" = 0
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/dialogs_$how.log" 2>/dev/null; fi
}

play_comics() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    start_game "$folder" -script comics_demo
    game_started "$how comics" "$log" || return
    logged "$log" "debug: comics without pages ended" "$how: a comics without pages ends at once"
    logged "$log" "Comics: page comics_page_1" "$how: the first page opens"
    game_sleep 1.5
    check "$how: the first page waits for a click" test "$(count_text "$log" "Comics: page comics_page_2")" = 0
    click_and_wait "$log" "Comics: page comics_page_2" "$how: a click turns to the second page"
    click_and_wait "$log" "Comics: page comics_page_3" "$how: the next click to the third"
    game_sleep 1.5
    shot "comics_$how"
    check "$how: the third page fills the window" pixel_near 512 384 32 64 96
    check "$how: the comics wait for the last click" test "$(count_text "$log" "debug: comics ended")" = 0
    click_and_wait "$log" "debug: comics ended" "$how: the last click ends the comics with on_end_comics"
    game_sleep 1
    check "$how: on_end_comics fired once for the pages" test "$(count_text "$log" "calls debug.on_comics_done")" = 1
    check "$how: the pages came in order" bash -c "grep -o 'Comics: page comics_page_[0-9]' '$log' | tr -d '\n' |
        grep -qx 'Comics: page comics_page_1Comics: page comics_page_2Comics: page comics_page_3'"
    close_window
    check "$how comics: exit code 0" test "$exit_code" = 0
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/comics_$how.log" 2>/dev/null; fi
}

play_both() {
    play_dialog "$1" "$2"
    play_comics "$1" "$2"
}

play_from_folders_and_packs play_both
