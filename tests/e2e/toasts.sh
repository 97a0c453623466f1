#!/usr/bin/env bash
# Notices in the real game, from the content folders and from the packs. "-script toast_demo" raises
# five toasts over the hall: they show one at a time in call order with their "[V:name]" references
# expanded (a chain, a value that holds its own reference, unknown names left as written), the gold
# one waits for its Close button, and all of them leave; a style without a scene is refused.
# "-script new_game_demo" starts a new game on a fresh profile: the difficulty window asks, a click
# picks "medium", Start closes it, and the saved game keeps difficulty 1.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
# The log waits allow 40 s.
log_wait=40

not_near() { ! rgb_near "$@"; }

# line_of FILE TEXT: the number of the first line of FILE that holds TEXT (0 when none).
line_of() { grep -nF -- "$2" "$1" | head -1 | cut -d: -f1 | grep . || echo 0; }

# The toast plate's probe point (left end of the strip along the top) and a point of the hall's wall.
plate_at="220 50"
wall_at="220 150"

# plate_while_shown: sets plate to the pixel at the plate's point, read while one "toast_common"
# toast reported itself shown from before the screenshot until after it (its stay lasts 2.6 s of the
# game's clock, shorter than a screenshot can take on a loaded machine: a reading that a toast's
# leaving or the next one's coming may have overlapped is taken again, from the next toast if need
# be). False when none was caught so within a minute.
plate_while_shown() {
    local until=$((SECONDS + 60)) shown
    while [ "$SECONDS" -lt "$until" ]; do
        shown=$(count_text "$log" 'Toast: toast_common shows')
        if window_shown toast_common; then
            # shellcheck disable=SC2086
            plate=$(window_pixel $plate_at)
            window_shown toast_common && [ "$(count_text "$log" 'Toast: toast_common shows')" = "$shown" ] && return 0
        else
            game_frames 2
        fi
    done
    return 1
}

play_toasts() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    rm -rf "$profiles"
    windowed_config
    start_game "$folder" -script toast_demo
    game_started "$how" "$log" || return
    local welcome='Toast: toast_common shows "Welcome to the survey, Ada!"'
    local lanterns='Toast: toast_common shows "Lanterns lit: 3 of 7"'
    local echo_line='Toast: toast_common shows "The cave answers: hahahahahahahaha[V:echo]"'
    local gold='Toast: toast_gold shows "Rare find: a silver compass!"'
    local unknown='Toast: toast_common shows "Still unknown: [V:nobody_knows] and [V:unfinished"'
    logged "$log" "$welcome" "$how: the first toast shows with the player's name put in"
    local wall plate
    if plate_while_shown; then
        check "$how: the toast's plate shows along the top ($plate)" rgb_near "$plate" 25 41 77
    else
        fail "$how: no toast was seen shown from before a screenshot until after it"
    fi
    shot "toast_$how"
    logged "$log" "$lanterns" "$how: the second toast follows; a value's own reference is expanded too"
    logged "$log" "$echo_line" "$how: a value that holds its own reference ends"
    logged "$log" "$gold" "$how: the gold toast follows"
    game_sleep 1
    # shellcheck disable=SC2086
    check "$how: the gold plate shows" rgb_near "$(window_pixel $plate_at)" 242 199 77
    game_sleep 4
    check "$how: the gold toast waits for its Close button" test "$(line_of "$log" "$unknown")" = 0
    click_design 792 68
    logged "$log" "$unknown" "$how: after Close the last toast shows with unknown names left as written"
    local a b c d e
    a=$(line_of "$log" "$welcome") b=$(line_of "$log" "$lanterns") c=$(line_of "$log" "$echo_line")
    d=$(line_of "$log" "$gold") e=$(line_of "$log" "$unknown")
    check "$how: the toasts showed in call order" test "$a" -lt "$b" -a "$b" -lt "$c" -a "$c" -lt "$d" -a "$d" -lt "$e"
    check "$how: each toast showed once" test "$(grep -c "^Toast: .* shows" "$log")" = 5
    check "$how: the style without a scene is refused" grep -qF "no scene description for the style 'toast_no_such_style'" "$log"
    game_sleep 5
    # The wall's own colour beside the plate's point, where no plate stays (a toast comes in and
    # leaves across it).
    # shellcheck disable=SC2086
    wall=$(window_pixel $wall_at)
    # shellcheck disable=SC2086
    check "$how: the last toast has left" rgb_near "$(window_pixel $plate_at)" ${wall:-0 0 0}
    close_window
    check "$how: exit code 0" test "$exit_code" = 0
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/toasts_$how.log" 2>/dev/null; fi
}

# slot_difficulty FILE: the saved "global" variable "difficulty" ("" when there is none).
slot_difficulty() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
key = b"difficulty"
at = data.find(struct.pack("<I", len(key)) + key)
if at >= 0:
    at += 4 + len(key)
    (n,) = struct.unpack_from("<I", data, at)
    print(data[at + 4:at + 4 + n].decode())
PY
}

play_difficulty() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    rm -rf "$profiles"
    windowed_config
    start_game "$folder" -script new_game_demo
    game_started "$how" "$log" || return
    logged "$log" "debug: new game" "$how: the new game starts"
    wait_shown window_difficulty || fail "$how: the difficulty window never reported itself shown"
    shot "difficulty_$how"
    check "$how: the difficulty window shows its card" rgb_near "$(window_pixel 300 520)" 41 51 82
    check "$how: nothing is chosen before the click" test "$(line_of "$log" "Difficulty:")" = 0
    click_design 322 358
    game_sleep 0.5
    click_design 512 503
    logged "$log" "Difficulty: 1 chosen" "$how: a click on medium and Start choose difficulty 1"
    game_sleep 1
    local after
    after=$(window_pixel 300 520)
    # The hall behind (about 83 60 47, a little lighter or darker with its light) lies just over 40
    # from the card's colour in red: within 16 of the card is the card.
    check "$how: the card is gone from the picture ($after)" not_near "$after" 41 51 82 16
    close_window
    check "$how: exit code 0" test "$exit_code" = 0
    check "$how: the saved game keeps difficulty 1" test "$(slot_difficulty "$slot")" = 1
    if [ "$failed" != 0 ]; then cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/difficulty_$how.log" 2>/dev/null; fi
}

play_both() {
    play_toasts "$@"
    play_difficulty "$@"
}

play_from_folders_and_packs play_both
