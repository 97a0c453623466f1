#!/usr/bin/env bash
# The game's window under Xvfb: one instance only, black frames, and a clean end with code 0 on
# Alt+F4, on SIGTERM and on SIGINT, with log.txt and config.xml written.
set -u

: "${VELMOR_BIN:?VELMOR_BIN names the velmor binary}"

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
mkdir -p "$work/run/game_pack" "$work/second" "$XDG_DATA_HOME"
# The least content the game starts on (with none it has no first screen and ends): one splash that
# draws nothing, so every frame is black.
printf '<scene><resource name="intro_1" type="resource_scene"><clip_rect name="blank"/></resource></scene>\n' \
    >"$work/run/game_pack/intro_1.resource"

# Starts the game in the run folder; sets game_pid and window_id.
# The game starts full screen unless config.xml asks for a window: ask for a 1024x768 window.
start_windowed() {
    mkdir -p "$(dirname "$config")"
    printf '<config>\n<video.width value="1024"/>\n<video.height value="768"/>\n<video.window value="true"/>\n</config>\n' >"$config"
    # Made older first, so that the game's write at the end changes its time.
    touch -d '1 minute ago' "$config"
    before=$(stat -c %Y.%N "$config" 2>/dev/null)
    start_game "$work/run"
}

check_end() {
    local how=$1
    wait_exit "$game_pid"
    if [ "$exit_code" = 0 ]; then ok "$how: exit code 0"; else fail "$how: exit code $exit_code"; fi
    if grep -q "^Build time: " "$work/run/log.txt" 2>/dev/null; then
        ok "$how: log.txt written"
    else
        fail "$how: log.txt lacks the build time"
    fi
    if [ "$(stat -c %Y.%N "$config" 2>/dev/null)" != "$before" ] && grep -q '<video.window value="true"' "$config"; then
        ok "$how: config.xml written"
    else
        fail "$how: config.xml not written"
    fi
}

# 1. The window, a second instance, the frames, then Alt+F4.
start_windowed
if [ -z "$window_id" ]; then
    fail "no window appeared"
    cat "$work/stdout.txt"
    kill -KILL "$game_pid" 2>/dev/null
else
    ok "window appeared"
    size=$(xwininfo -id "$window_id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    if [ "$size" = 1024x768 ]; then ok "window is 1024x768"; else fail "window is $size"; fi

    # Another working folder, so the second start's fresh log cannot touch the first one's.
    start=$(date +%s%N)
    (cd "$work/second" && timeout 20 "$VELMOR_BIN") >/dev/null 2>&1
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    if [ "$code" = 0 ]; then ok "second instance ended with code 0"; else fail "second instance: code $code"; fi
    if [ "$elapsed_ms" -lt 5000 ]; then ok "second instance ended at once"; else fail "second instance took ${elapsed_ms} ms"; fi
    count=$(xdotool search --class Velmor_survey 2>/dev/null | wc -l)
    if [ "$count" = 1 ]; then ok "one window only"; else fail "$count windows"; fi
    if kill -0 "$game_pid" 2>/dev/null; then ok "first instance still runs"; else fail "first instance ended"; fi

    import -window "$window_id" "$work/frame.png" 2>/dev/null
    brightest=$(convert "$work/frame.png" -format "%[fx:maxima]" info: 2>/dev/null)
    if [ "$brightest" = 0 ]; then ok "frame is black"; else fail "frame's brightest value is '$brightest'"; fi

    xdotool mousemove --window "$window_id" 100 100
    timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
    game_frames 1
    xdotool key alt+F4
    check_end "Alt+F4"
fi

# 2. Quit signals end the game like closing its window.
for signal in TERM INT; do
    start_windowed
    if [ -z "$window_id" ]; then
        fail "SIG$signal: no window appeared"
        kill -KILL "$game_pid" 2>/dev/null
        continue
    fi
    kill -"$signal" "$game_pid"
    check_end "SIG$signal"
done

finish
