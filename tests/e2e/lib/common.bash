# Shared by the end-to-end scripts: running under Xvfb, the scratch folder, the pass/fail tally, and
# comparing screenshots, waiting for a log text, for the game's window and for a process to end.
# Source it after `set -u`.

: "${VELMOR_BIN:?VELMOR_BIN names the velmor binary}"
: "${VELMOR_BINARY_DIR:?VELMOR_BINARY_DIR names the build folder}"
: "${VELMOR_SOURCE_DIR:?VELMOR_SOURCE_DIR names the source folder}"
# The test-automation probe, the assembled sample content and the reference pictures.
probe="$VELMOR_BINARY_DIR/velmor_probe"
content="$VELMOR_BINARY_DIR/content"
references="$VELMOR_SOURCE_DIR/tests/e2e/reference"

# Re-runs the calling script under a fresh Xvfb display unless it already runs under one. The
# server must not reset when its last client leaves: the scripts start one game after another, and
# a game that connects while a slow reset (on a loaded machine) is under way can be left running
# with no window on the display.
run_under_xvfb() {
    if [ -z "${VELMOR_IN_XVFB:-}" ]; then
        export VELMOR_IN_XVFB=1
        exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
    fi
}

# make_work: makes the scratch folder $work (removed when the script ends), puts the player's data
# under $work/data with no sound device, and sets config to the player's config.xml there.
make_work() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export XDG_DATA_HOME="$work/data"
    export SDL_AUDIODRIVER=dummy
    config="$XDG_DATA_HOME/zorvi-games/Velmor_survey/config.xml"
}

# windowed_config: the player's config.xml asks for a 1024 x 768 window.
windowed_config() {
    mkdir -p "$(dirname "$config")"
    printf '<config>\n<video.width value="1024"/>\n<video.height value="768"/>\n<video.window value="true"/>\n</config>\n' >"$config"
}

# Waits up to $3 seconds for file $1 to contain the text $2.
wait_text() {
    for _ in $(seq 1 $(($3 * 10))); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# screens_match SHOT REFERENCE BAND LIMIT: compares a screenshot with a reference picture, counting
# the pixels that differ by more than 8%, over the whole picture (at most 7864, 1% of 1024x768) and
# in the band (WxH+X+Y, at most LIMIT); sets whole and band to the two counts.
screens_match() {
    whole=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1)
    band=$(compare -metric AE -fuzz 8% "$1[$3]" "$2[$3]" null: 2>&1 | cut -d' ' -f1)
    [ -n "$whole" ] && [ "${whole%.*}" -le 7864 ] 2>/dev/null && [ "${band%.*}" -le "$4" ] 2>/dev/null
}

passed=0
failed=0
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
ok() {
    echo "ok: $*"
    passed=$((passed + 1))
}
# check "what" command...: ok when the command succeeds, else fail.
check() {
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}
# Prints the tally and gives the script's result.
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
}

# wait_window [PID]: waits for the game's window to be viewable and prints its id. A loaded
# machine can keep a starting game from its window for tens of seconds, so the wait is long
# (VELMOR_WINDOW_WAIT seconds, 90 by default) but ends as soon as the game PID, when given, has
# ended. Every window of the game's class is looked at, not only the first one listed.
wait_window() {
    local pid=${1:-} id
    local until=$((SECONDS + ${VELMOR_WINDOW_WAIT:-90}))
    while [ "$SECONDS" -lt "$until" ]; do
        for id in $(xdotool search --class Velmor_survey 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return 0
            fi
        done
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
        sleep 0.1
    done
    return 1
}

# start_game FOLDER [ARGS...]: starts the game ($VELMOR_BIN) in FOLDER with ARGS, its log.txt removed
# first and its output in $game_output (default $work/stdout.txt); sets game_pid, and window_id to its
# window ("" when none appeared).
start_game() {
    local folder=$1
    shift
    rm -f "$folder/log.txt"
    (cd "$folder" && exec "$VELMOR_BIN" "$@") >"${game_output:-$work/stdout.txt}" 2>&1 &
    game_pid=$!
    window_id=$(wait_window "$game_pid") || window_id=""
}

# click_design X Y: moves the pointer to the design point (X, Y) of the 1024 x 768 picture (origin at
# the top left) in the game's window $window_id, whatever its size, and clicks there. The picture is
# scaled to fit the window and centred, as the game draws it.
click_design() {
    local geometry width height
    geometry=$(xdotool getwindowgeometry "$window_id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    read -r width height <<<"$geometry"
    [ -n "$width" ] || return 1
    local point
    point=$(awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" 'BEGIN {
        s = w / 1024; if (h / 768 < s) s = h / 768
        printf "%d %d", (w - 1024 * s) / 2 + x * s, (h - 768 * s) / 2 + y * s }')
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window_id" $point click 1 2>/dev/null
}

# window_missing HOW LOG [PID...]: the start of $game_pid showed no window: a failure, the tail of its
# output and of LOG, and the game and the other processes given are killed.
window_missing() {
    local how=$1 log=$2
    shift 2
    fail "$how: no window appeared"
    cat "${game_output:-$work/stdout.txt}" "$log" 2>/dev/null | tail -20
    kill -KILL "$game_pid" "$@" 2>/dev/null
}

# Waits up to 30 s for process $1 to end; sets exit_code to its code, or "running" (then kills it).
wait_exit() {
    local pid=$1
    for _ in $(seq 1 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            exit_code=$?
            return
        fi
        sleep 0.1
    done
    exit_code=running
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# close_window: Alt+F4 on the game's window $window_id, then waits for $game_pid to end (sets
# exit_code as wait_exit does).
close_window() {
    xdotool windowfocus "$window_id" 2>/dev/null
    sleep 0.2
    xdotool key --window "$window_id" alt+F4
    wait_exit "$game_pid"
}

# end_game_cleanly HOW FOLDER: nothing missing in FOLDER's log, Alt+F4 closes $window_id, and the game
# ($game_pid) ends with code 0.
end_game_cleanly() {
    check "$1: log names no missing resource or creator" \
        bash -c "! grep -qiE 'missing|unable|not found|cannot' '$2/log.txt'"
    close_window
    check "$1: exit code 0" test "$exit_code" = 0
}

# play_from_folders_and_packs PLAY: runs PLAY HOW FOLDER on a copy of the content folders ("folders"),
# then on the packs that "velmor -pack" writes, beside the splash folder ("packs"), and ends the run.
play_from_folders_and_packs() {
    if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
        echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
        exit 1
    fi
    cp -r "$content" "$work/folders"
    "$1" folders "$work/folders"
    cp -r "$content" "$work/packer"
    (cd "$work/packer" && timeout 60 "$VELMOR_BIN" -pack) >"$work/stdout.txt" 2>&1
    check "-pack: exit code 0" test "$?" = 0
    mkdir -p "$work/packs"
    cp "$work/packer/packed/"* "$work/packs/"
    cp -r "$content/splash" "$work/packs/splash"
    "$1" packs "$work/packs"
    finish
}
