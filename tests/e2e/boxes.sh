#!/usr/bin/env bash
# The shared message boxes in the real game, from the content folders and from the packs:
# "-script boxes_demo" opens the sample room and asks a yes/no question over it (the box drawn in
# the middle of the window); Escape and the "No" button answer no and the question comes again,
# Enter answers yes; the OK notice that follows is answered by its button; in the name box Enter
# does nothing while the field is blank, "Cancel" gives the script no name, and a typed name with
# blanks around it reaches the script trimmed and is kept in the saved game; Escape answers the
# last notice.
set -u

source "$(dirname "$0")/lib/common.bash"
# Typed keys reach the boxes as sent: a loaded machine can hold a key down for longer than the X
# server's repeat delay, and a repeated key would put a second character into the name.
VELMOR_XVFB_ARGS=-r
run_under_xvfb "$@"
make_work
windowed_config
# The log waits allow 30 s.
log_wait=30

# Button centres (design points, origin at the top left).
no_at="624 478"
ok_at="512 478"
cancel_at="624 478"

# count_reaches FILE TEXT N WHAT: waits (up to 30 s) until N lines of FILE hold TEXT.
count_reaches() {
    if wait_count "$1" "$2" "$3" 30; then
        ok "$4"
    else
        fail "$4 (seen $(count_text "$1" "$2") times)"
    fi
}

play_boxes() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    # A first run with a test entry makes the player's profile and saves into it.
    rm -rf "$profiles"
    windowed_config
    start_game "$folder" -script boxes_demo
    game_started "$how" "$log" || return
    logged "$log" "debug: boxes asks the question" "$how: the script asks its question in the sample room"
    wait_shown window_yn || fail "$how: the yes/no box never finished its show"
    game_sleep 1
    check "$how: the yes/no box is drawn over the room (its Yes button)" pixel_near 330 478 60 90 160
    check "$how: and its panel in the middle" pixel_near 512 330 24 28 40
    if [ -n "${VELMOR_E2E_KEEP:-}" ]; then import -window "$window_id" "$VELMOR_E2E_KEEP/boxes_$how.png"; fi
    xdotool windowfocus "$window_id" 2>/dev/null
    game_sleep 1

    press Escape 0.4
    logged "$log" "debug: boxes answered no" "$how: Escape answers no"
    count_reaches "$log" "debug: boxes asks the question" 2 "$how: the answer asks the question again"
    wait_shown window_yn || fail "$how: the question's box did not come back"
    game_sleep 0.5
    # shellcheck disable=SC2086
    click_design $no_at
    count_reaches "$log" "debug: boxes answered no" 2 "$how: the No button answers no"
    count_reaches "$log" "debug: boxes asks the question" 3 "$how: and the question comes once more"
    wait_shown window_yn || fail "$how: the question's box did not come back again"
    game_sleep 0.5
    press Return 0.4
    logged "$log" "debug: boxes answered yes" "$how: Enter answers yes"
    check "$how: one answer per question" test "$(count_text "$log" "debug: boxes answered")" = 3

    wait_shown window_ok || fail "$how: the notice never finished its show"
    game_sleep 0.5
    # shellcheck disable=SC2086
    click_design $ok_at
    logged "$log" "debug: boxes notice read" "$how: the OK button answers the notice"

    wait_shown window_create || fail "$how: the name box never finished its show"
    game_sleep 1
    press Return 0.4
    game_sleep 1
    check "$how: Enter does nothing while the name is blank" test "$(count_text "$log" "debug: boxes name")" = 0
    xdotool type --delay 300 "  Ada"
    game_sleep 0.3
    # shellcheck disable=SC2086
    click_design $cancel_at
    logged "$log" "debug: boxes no name given" "$how: Cancel gives the script no name"
    wait_shown window_create || fail "$how: the name box did not come back"
    game_sleep 1
    # Enter once the field holds every typed key.
    type_field "  Ada Lin  " 300 || fail "$how: the name box did not take the typed name"
    press Return 0.4
    logged "$log" "debug: boxes name 'Ada Lin'" "$how: the typed name reaches the script trimmed"

    wait_shown window_ok || fail "$how: the last notice never finished its show"
    game_sleep 1
    press Escape 0.4
    logged "$log" "debug: boxes done" "$how: Escape answers the last notice"
    check "$how: no box was answered twice" test "$(count_text "$log" "debug: boxes notice read")" = 1
    close_window
    check "$how: exit code 0" test "$exit_code" = 0
    check "$how: the saved game keeps the name" grep -qaF "Ada Lin" "$slot"
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/boxes_$how.log" 2>/dev/null; fi
}

play_from_folders_and_packs play_boxes
