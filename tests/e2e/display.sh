#!/usr/bin/env bash
# The game's picture on a 1280x1024 screen without a window manager, as a new player first sees it:
# with no config.xml (full screen) and with one that asks only for a window. The window must lie on
# the screen, the picture must fill it (black only in the bars that keep its aspect), the drawn
# cursor must follow the pointer, and config.xml must still hold the 1024x768 design size afterwards.
set -u

: "${VELMOR_BIN:?VELMOR_BIN names the velmor binary}"
: "${VELMOR_BINARY_DIR:?VELMOR_BINARY_DIR names the build folder}"

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

keep="${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}"
work=$(mktemp -d)
remove_work_at_exit
export SDL_AUDIODRIVER=dummy

if [ ! -d "$content/game_pack" ]; then
    echo "FAIL: the assembled content ($content) is missing"
    exit 1
fi

# run_case HOW CONFIG: starts the game in a fresh data folder (config.xml holds CONFIG, none when
# empty), checks the window and the picture, closes it and checks config.xml.
run_case() {
    local how=$1 settings=$2
    export XDG_DATA_HOME="$work/$how/data"
    local config="$XDG_DATA_HOME/zorvi-games/Velmor_survey/config.xml"
    mkdir -p "$work/$how" "$(dirname "$config")"
    [ -n "$settings" ] && printf '%s\n' "$settings" >"$config"
    cp -r "$content" "$work/$how/game"
    game_output="$work/$how/stdout.txt" start_game "$work/$how/game"
    local pid=$game_pid id=$window_id
    if [ -z "$id" ]; then
        fail "$how: no window appeared"
        tail -20 "$work/$how/stdout.txt" "$work/$how/game/log.txt" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
        return
    fi
    # The first screen has drawn a few frames by now.
    game_frames 5

    local x y w h
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ]; then
        ok "$how: the window ($w x $h at $x,$y) lies on the screen"
    else
        fail "$how: the window ($w x $h at $x,$y) leaves the 1280x1024 screen"
    fi
    check "$how: the window is $3" test "${w}x$h" = "$3"

    # The picture's place in the window: as large as fits with the 4:3 aspect kept, centred.
    local pw=$w ph=$h
    if [ $((w * 3)) -gt $((h * 4)) ]; then pw=$(((h * 4 + 1) / 3)); else ph=$(((w * 3 + 2) / 4)); fi
    local px=$(((w - pw) / 2)) py=$(((h - ph) / 2))
    import -window root "$work/$how/screen.png" 2>/dev/null
    cp "$work/$how/screen.png" "$keep/e2e_display_$how.png" 2>/dev/null
    # Black pixels (all channels at most 1%) inside the picture: only a few (the drawn cursor's edge).
    local black
    black=$(convert "$work/$how/screen.png" -crop "${pw}x${ph}+$((x + px))+$((y + py))" +repage -colorspace gray \
        -threshold 1% -format "%[fx:round((1-mean)*w*h)]" info: 2>/dev/null)
    if [ -n "$black" ] && [ "$black" -le 200 ]; then
        ok "$how: the picture fills ${pw}x$ph at $px,$py of the window ($black black pixels)"
    else
        fail "$how: '$black' black pixels in the picture's rectangle ${pw}x$ph at $px,$py"
    fi
    # Each edge of the picture has colour: a picture drawn smaller or shifted leaves one black.
    local edge left right top bottom
    for edge in "1x$ph+$((x + px))+$((y + py))" "1x$ph+$((x + px + pw - 1))+$((y + py))" \
        "${pw}x1+$((x + px))+$((y + py))" "${pw}x1+$((x + px))+$((y + py + ph - 1))"; do
        local lit
        lit=$(convert "$work/$how/screen.png" -crop "$edge" +repage -colorspace gray -format "%[fx:maxima]" info: 2>/dev/null)
        if awk -v v="$lit" 'BEGIN { exit !(v > 0.02) }'; then ok "$how: picture edge $edge has colour"; else fail "$how: picture edge $edge is black ($lit)"; fi
    done
    # The bars, where there are any, are black.
    local bar
    for bar in "$((px))x$h+$x+$y" "$((w - px - pw))x$h+$((x + px + pw))+$y" "${w}x$((py))+$x+$y" \
        "${w}x$((h - py - ph))+$x+$((y + py + ph))"; do
        case $bar in 0x* | *x0+*) continue ;; esac
        local brightest
        brightest=$(convert "$work/$how/screen.png" -crop "$bar" +repage -colorspace gray -format "%[fx:maxima]" info: 2>/dev/null)
        if awk -v v="$brightest" 'BEGIN { exit !(v < 0.01) }'; then ok "$how: bar $bar is black"; else fail "$how: bar $bar is not black ($brightest)"; fi
    done

    # The drawn cursor follows the pointer through the scaling: its tip lies where the pointer is.
    # Two screenshots with the pointer in opposite quarters of the picture; what differs in each
    # quarter is the cursor drawn there.
    local ax=$((x + px + pw / 4)) ay=$((y + py + ph * 3 / 4)) bx=$((x + px + pw * 3 / 4)) by=$((y + py + ph / 4))
    xdotool mousemove "$ax" "$ay"
    game_frames 3
    import -window root "$work/$how/pointer_a.png" 2>/dev/null
    xdotool mousemove "$bx" "$by"
    game_frames 3
    import -window root "$work/$how/pointer_b.png" 2>/dev/null
    compare -fuzz 5% "$work/$how/pointer_a.png" "$work/$how/pointer_b.png" -compose src -highlight-color white \
        -lowlight-color black "$work/$how/pointer_diff.png" 2>/dev/null
    local half_w=$((x + px + pw / 2)) half_h=$((y + py + ph / 2)) corner
    corner=$(convert "$work/$how/pointer_diff.png" -crop "$((pw / 2))x$((ph / 2))+$half_w+$((y + py))" +repage \
        -format "%@" info: 2>/dev/null)
    local cx cy
    cx=$(echo "$corner" | sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\1/')
    cy=$(echo "$corner" | sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\2/')
    if [ -n "$cx" ] && [ -n "$cy" ] && [ $((half_w + cx - bx)) -ge -3 ] && [ $((half_w + cx - bx)) -le 3 ] &&
        [ $((y + py + cy - by)) -ge -3 ] && [ $((y + py + cy - by)) -le 3 ]; then
        ok "$how: the cursor is drawn at the pointer ($bx,$by)"
    else
        fail "$how: the pointer at $bx,$by, the drawn cursor's box '$corner' from $half_w,$((y + py))"
    fi

    xdotool key --window "$id" alt+F4
    wait_exit "$pid"
    check "$how: exit code 0" test "$exit_code" = 0
    check "$how: config.xml keeps the width 1024" grep -q '<video.width value="1024"/>' "$config"
    check "$how: config.xml keeps the height 768" grep -q '<video.height value="768"/>' "$config"
    check "$how: config.xml keeps the screen choice" grep -q "<video.window value=\"$4\"/>" "$config"
}

# Full screen, as without any settings: the whole screen, letter boxes above and below.
run_case fullscreen "" 1280x1024 false
# A window of the configured size; the design size is the default.
run_case windowed '<config><video.window value="true"/></config>' 1024x768 true
# A mode no window can have: the game starts in the design size and saves that, not the bad mode.
run_case impossible '<config><video.width value="100000"/><video.height value="-5"/><video.window value="true"/></config>' \
    1024x768 true

# No display at all: the start fails at once with a message and a non-zero exit code.
mkdir -p "$work/nodisplay"
(cd "$work/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$work/nodisplay/data" \
    timeout 30 "$VELMOR_BIN") >"$work/nodisplay/out.txt" 2>&1
code=$?
check "no display: the start fails with code 1 (not $code)" test "$code" = 1
check "no display: the message says so" grep -qF "No display to show the game on" "$work/nodisplay/out.txt"

finish
