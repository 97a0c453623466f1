#!/usr/bin/env bash
# The picture on the screens players have: 1920x1080 with wide screen on and off, 1280x1024, 1024x768,
# and a config.xml mode larger than the screen (the window is clamped to it). Each screen is its own
# Xvfb display of that size. In each case the first start (the splash, the name box, the main menu)
# and one location (the hall) are probed: the 4:3 picture fills its centred area up to all four
# edges, the bars around it are black, and a click lands on the button under it. The name is typed
# at a speed of its own in each case, and every letter must arrive. The cases alternate between the
# content folders and the packs.
set -u

: "${VELMOR_BIN:?VELMOR_BIN names the velmor binary}"
: "${VELMOR_BINARY_DIR:?VELMOR_BINARY_DIR names the build folder}"

# Cases: name, screen, config.xml ("" for none), content (folders or packs), typing delay in ms.
cases=(
    "wide 1920x1080 '' folders 60"
    "narrow 1920x1080 '<config><video.widescreen value=\"false\"/></config>' packs 150"
    "square 1280x1024 '' folders 300"
    "design 1024x768 '' packs 20"
    "larger 1280x1024 '<config><video.width value=\"2048\"/><video.height value=\"1536\"/><video.window value=\"true\"/></config>' folders 100"
)

if [ -z "${VELMOR_SCREEN_CASE:-}" ]; then
    # The driver: one Xvfb display per case, each run of this script checks one case.
    source "$(dirname "$0")/lib/common.bash"
    make_work
    cp -r "$content" "$work/folders"
    cp -r "$content" "$work/packer"
    (cd "$work/packer" && timeout 120 "$VELMOR_BIN" -pack) >"$work/pack.txt" 2>&1
    check "-pack: exit code 0" test "$?" = 0
    mkdir -p "$work/packs"
    cp "$work/packer/packed/"* "$work/packs/"
    cp -r "$content/splash" "$work/packs/splash"
    total_failed=$failed
    for line in "${cases[@]}"; do
        eval "set -- $line"
        echo "== $1: a $2 screen, from the $4"
        VELMOR_SCREEN_CASE="$line" VELMOR_SCREEN_WORK="$work" VELMOR_IN_XVFB=1 \
            xvfb-run -a -s "-screen 0 ${2}x24 -noreset" bash "$0"
        status=$?
        if [ "$status" != 0 ]; then
            echo "FAIL: the case $1 failed"
            total_failed=$((total_failed + 1))
        fi
    done
    [ "$total_failed" = 0 ] && echo "all cases passed"
    [ "$total_failed" = 0 ]
    exit
fi

source "$(dirname "$0")/lib/common.bash"
eval "set -- $VELMOR_SCREEN_CASE"
how=$1 screen=$2 settings=$3 source_folder=$4 delay=$5
screen_w=${screen%x*}
screen_h=${screen#*x}
shared=$VELMOR_SCREEN_WORK
make_work
log_wait=40
folder="$work/game"
cp -r "$shared/$source_folder" "$folder"
log="$folder/log.txt"
keep="${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}"
if [ -n "$settings" ]; then
    mkdir -p "$(dirname "$config")"
    printf '%s\n' "$settings" >"$config"
fi

# area: sets wx wy ww wh to the game window's place and size on the screen, and px py pw ph to the
# picture's: the 4:3 design as large as the window allows, centred in it.
area() {
    read -r wx wy ww wh < <(xwininfo -id "$window_id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    pw=$ww ph=$wh
    if [ $((ww * 3)) -gt $((wh * 4)) ]; then pw=$(((wh * 4 + 1) / 3)); else ph=$(((ww * 3 + 2) / 4)); fi
    px=$((wx + (ww - pw) / 2)) py=$((wy + (wh - ph) / 2))
}

# brightest SHOT WxH+X+Y: the brightest grey (0..1) of that part of the screenshot.
brightest() {
    convert "$work/$1.png" -crop "$2" +repage -colorspace gray -format "%[fx:maxima]" info: 2>/dev/null
}

# picture_faults WHAT: takes a screenshot of the whole screen as $work/WHAT.png and prints what is
# wrong with it, nothing when the picture's four edges (two pixels in) have colour and the bars
# around the picture (from two pixels out to the screen's edge) are black.
picture_faults() {
    local what=$1 part lit
    area
    import -window root "$work/$what.png" 2>/dev/null
    for part in "1x$((ph - 8))+$((px + 2))+$((py + 4))" "1x$((ph - 8))+$((px + pw - 3))+$((py + 4))" \
        "$((pw - 8))x1+$((px + 4))+$((py + 2))" "$((pw - 8))x1+$((px + 4))+$((py + ph - 3))"; do
        lit=$(brightest "$what" "$part")
        awk -v v="$lit" 'BEGIN { exit !(v > 0.02) }' || echo "the picture's edge $part is black ($lit)"
    done
    # Left, right, top and bottom of the picture, on the whole screen.
    for part in "$((px - 2))x${screen_h}+0+0" "$((screen_w - px - pw - 2))x${screen_h}+$((px + pw + 2))+0" \
        "${screen_w}x$((py - 2))+0+0" "${screen_w}x$((screen_h - py - ph - 2))+0+$((py + ph + 2))"; do
        case $part in -* | 0x* | *x0+* | *x-*) continue ;; esac
        lit=$(brightest "$what" "$part")
        awk -v v="$lit" 'BEGIN { exit !(v < 0.01) }' || echo "not black around the picture at $part ($lit)"
    done
}

# probe_picture WHAT: the picture as picture_faults wants it, looked at again for up to 60 s while a
# frame may still be on its way (a fade from black, on a loaded machine a slow one); the last
# screenshot is kept in the build folder.
probe_picture() {
    local what=$1 faults="" until=$((SECONDS + 60))
    area
    while :; do
        faults=$(picture_faults "$what")
        [ -z "$faults" ] && break
        [ "$SECONDS" -lt "$until" ] || break
        sleep 0.5
    done
    cp "$work/$what.png" "$keep/e2e_screens_${how}_$what.png" 2>/dev/null
    if [ -z "$faults" ]; then
        ok "$how $what: the picture fills its ${pw}x$ph area at $px,$py, black around it"
    else
        while read -r fault; do fail "$how $what: $fault"; done <<<"$faults"
    fi
}

# to_menu: clicks the splashes away (in a corner no menu button covers) until the main menu shows;
# the first splash is probed before it goes.
to_menu() {
    local probed="" until=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$until" ]; do
        grep -qF "Game: back to the main menu" "$log" && return 0
        if [ -z "$probed" ] && grep -qF "Logo: splash '" "$log" 2>/dev/null; then
            probe_picture splash
            probed=1
        fi
        click_design 60 60
        sleep 0.7
    done
    return 1
}

game_output="$work/stdout.txt" start_game "$folder"
if ! game_started "$how" "$log"; then
    finish
    exit
fi
echo "the window: $(xwininfo -id "$window_id" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
check "$how: the logo sequence ends in the main menu" to_menu
logged "$log" "Message box: window_create shown" "$how: the first start asks for a name"
# The box takes input once it reports itself shown, and keys once the game's window has the focus
# and the game has read that; Enter goes once the typed text has arrived in the box's field (the
# log tells whether every letter did).
wait_shown window_create || fail "$how: the name box never reported itself shown"
probe_picture name_box
timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
game_frames 2
xdotool type --delay "$delay" "Anna Bobby"
wait_until 30 field_holds "$(object_path window_create).name" "Anna Bobby"
press Return
logged "$log" "Profiles: 'Anna Bobby' created" "$how: 'Anna Bobby' typed at $delay ms a key keeps every letter"
grep -F "Profiles: '" "$log" | tail -1
logged "$log" "Main menu: greeting" "$how: the menu greets the player"
probe_picture menu
# The quit button: the click lands on it and asks first; Enter answers yes once the box reports
# itself shown.
click_design 512 648
logged "$log" "Message box: window_yn shown" "$how: a click on the quit button lands on it"
wait_shown window_yn || fail "$how: the quit box never reported itself shown"
for _ in 1 2 3; do
    press Return
    wait_text "$log" "Main menu: the player quits" 20 && break
done
wait_exit "$game_pid"
check "$how: the game ends with code 0" test "$exit_code" = 0

# The hall: its picture, and a click on the key reaches the location's script.
start_game "$folder" -location loc_hall
if game_started "$how: the hall" "$log"; then
    logged "$log" "loc_hall: running" "$how: the hall runs"
    probe_picture hall
    # The hall takes clicks once it has come in: the click is repeated until its script hears it.
    check "$how: a click on the hall's key lands on it" click_until_logged 200 608 "loc_hall: clicked key"
    close_window
    check "$how: the hall ends with code 0" test "$exit_code" = 0
fi
keep_if_failed "$log" "$work/stdout.txt"
finish
