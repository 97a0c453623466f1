#!/usr/bin/env bash
# The player's first click in the hall after the new game's intro movie and the keeper's greeting,
# several games over: the pointer waits on the key while the black screen and the movie run; the hall
# reports itself shown only after the intro; the greeting then holds the hall, and the clicks that
# answer it (on the key, where the pointer stays) never act in the room. One click (button down and
# up) goes the moment the log tells of the greeting's end. The hall takes it: "clicked key" is logged
# once for it, never "mouse up" alone.
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"
rounds=${VELMOR_FIRST_CLICK_ROUNDS:-4}

# hall_shown: the hall is on the scene and reports its show finished.
hall_shown() { window_shown loc_hall; }

# first_click ROUND FOLDER: a new player's new game in FOLDER; the greeting answered on the key once
# the hall is shown, and the click on the key as soon as it has ended.
first_click() {
    how="round $1"
    local folder=$2 point clicks ups
    log="$folder/log.txt"
    probe_out="$work/probe_$1.txt"
    : >"$probe_out"
    new_player_game "$folder" || return
    # The hall is on the scene, hidden, once it has been handed over; the pointer goes to its key.
    describe loc_hall.key loc_hall || fail "$how: the test client did not describe the hall"
    point=$(at loc_hall key)
    if [ -z "$point" ]; then
        abandon "no position for the key"
        return
    fi
    # shellcheck disable=SC2086
    move_design $point
    if ! wait_until 120 hall_shown; then
        abandon "the hall never reported itself shown"
        return
    fi
    check "$how: the hall reports itself shown only once the intro is over" \
        test "$(count_text "$log" "Movie: finished intro")" = 1
    # shellcheck disable=SC2086
    check "$how: the keeper's greeting is answered by clicks on the key" answer_greeting "$log" $point
    check "$how: the clicks that answer the greeting take no key" \
        test "$(count_text "$log" "loc_hall: clicked key")" = 0
    xdotool click 1
    if wait_until 30 count_above "$log" "loc_hall: clicked key" 0; then
        ok "$how: the first click after the greeting takes the key"
    else
        fail "$how: the first click after the greeting takes the key"
    fi
    clicks=$(count_text "$log" "loc_hall: clicked key")
    ups=$(count_text "$log" "loc_hall: mouse up")
    check "$how: one click, one 'clicked key' ($clicks), no lost button-up ($ups)" \
        test "$clicks" = 1 -a "$ups" -le "$clicks"
    stop_game
    if [ "$failed" != 0 ]; then
        cp "$log" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/first_click_$1.log" 2>/dev/null
    fi
}

if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
    echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
    exit 1
fi
cp -r "$content" "$work/folders"
for round in $(seq 1 "$rounds"); do first_click "$round" "$work/folders"; done
finish
