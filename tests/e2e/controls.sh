#!/usr/bin/env bash
# The sample controls window ("velmor -form menu_controls -play main") under Xvfb, from the content
# folders and from the packs: the scene tree through the test-automation client, then typing into the
# edit box, dragging the slider, scrolling the list and turning the knob, each seen on screen, the
# lamp's state sequence on a click with the burst it sets off, the particle effects and the animated texture changing between
# frames, and a clean close; first, hostile content in that window (a particle file of the largest
# effect allowed, an animated texture of 65535 x 65535) is contained and logged.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# grab NAME [GEOMETRY]: the window (or the WxH+X+Y part of it) into $work/NAME.png.
grab() {
    if [ -n "${2:-}" ]; then
        import -window "$window_id" -crop "$2" +repage "$work/$1.png" 2>/dev/null
    else
        import -window "$window_id" "$work/$1.png" 2>/dev/null
    fi
}

# grab_settled NAME GEOMETRY: as grab, once that part of the window stands still: two grabs with
# frames the game presented between them agree (60 s at most).
grab_settled() {
    local until=$((SECONDS + 60))
    grab "$1" "$2"
    while game_frames 3; do
        grab "$1.next" "$2"
        # (A blinking caret is all that may still change.)
        if [ "$(differing "$1" "$1.next")" -le 200 ] 2>/dev/null || [ "$SECONDS" -ge "$until" ]; then
            mv "$work/$1.next.png" "$work/$1.png"
            return
        fi
        mv "$work/$1.next.png" "$work/$1.png"
    done
}

# lamp_settled: the lamp looks as it did before its click.
lamp_settled() {
    grab lamp_after "$lamp_area"
    [ "$(differing lamp_before lamp_after)" -le 100 ] 2>/dev/null
}

# differing A B: how many pixels of $work/A.png and $work/B.png differ by more than 8%.
differing() {
    local n
    n=$(compare -metric AE -fuzz 8% "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)
    echo "${n%.*}"
}

# lit NAME: how many pixels of $work/NAME.png are brighter than the dark background.
lit() {
    convert "$work/$1.png" -colorspace Gray -threshold 25% -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# Where things are on screen (pixels from the window's top left) and the parts of the window that
# show them (WxH+X+Y).
edit_area="280x36+40+120"
slider_area="320x40+130+188"
list_area="240x180+60+298"
dial_area="100x100+380+338"
lamp_area="200x48+190+544"
burst_area="240x240+640+248"
sparks_area="200x200+660+108"
ring_area="160x160+680+488"
panel_area="560x700+10+34"

# drag X0 Y0 X1 Y1...: a press at the first point, moves through the others, a release, each in a
# frame of its own. The release comes a quarter of a second of the game's clock after the last move:
# the list takes a release within 0.2 s of its press as a flick and glides on by the last move, and
# quick frames would make that depend on how fast this script runs.
drag() {
    xdotool mousemove --window "$window_id" "$1" "$2" mousedown 1
    game_frames 1
    shift 2
    while [ $# -ge 2 ]; do
        xdotool mousemove --window "$window_id" "$1" "$2"
        game_frames 1
        shift 2
    done
    game_sleep 0.25
    xdotool mouseup 1
    game_frames 2
}

# play_controls HOW FOLDER
play_controls() {
    local how=$1 folder=$2
    local out="$work/probe_$how.txt"
    export VELMOR_TEST_SOCKET="$work/probe.sock"
    "$probe" --socket "$VELMOR_TEST_SOCKET" --timeout 40 --wait-for menu_controls.ring --tree \
        --describe menu_controls.volume --describe menu_controls.name_box >"$out" 2>&1 &
    local probe_pid=$!
    wait_text "$out" listening 10 || fail "$how: probe did not start listening"

    start_game "$folder" -form menu_controls -play main
    if [ -z "$window_id" ]; then
        fail "$how: no window appeared"
        cat "$work/stdout.txt" "$folder/log.txt" 2>/dev/null | tail -20
        kill -KILL "$game_pid" "$probe_pid" 2>/dev/null
        return
    fi

    if wait_text "$out" "object menu_controls.name_box" 30; then
        local tree
        tree=$(sed -n '/^root$/,/^object /p' "$out" | tr -d ' ' | tr '\n' ,)
        check "$how: the tree holds the controls and effects in order" bash -c "echo '$tree' |
            grep -q 'menu_controls,panel,title,name_box,volume,track,knob,list,root,item_1,item_2,.*item_8,dial,pointer,lamp,burst,status,text,sparks,ring,'"
        # No code sets the controls window's slider: it starts at 0 with its knob at the track's start.
        check "$how: the slider starts at 0" bash -c \
            "sed -n '/^object menu_controls.volume$/,/^object /p' '$out' | grep -q '^type=slider' &&
             sed -n '/^object menu_controls.volume$/,/^object /p' '$out' | grep -q '^cur=0$'"
        check "$how: the edit box starts empty" bash -c \
            "sed -n '/^object menu_controls.name_box$/,\$p' '$out' | grep -q '^type=editbox' &&
             sed -n '/^object menu_controls.name_box$/,\$p' '$out' | grep -q '^text=$'"
    else
        fail "$how: the test client never saw the controls"
        cat "$out"
    fi
    wait_exit "$probe_pid"
    check "$how: probe finished cleanly" test "$exit_code" = 0
    unset VELMOR_TEST_SOCKET

    xdotool mousemove --window "$window_id" 1010 10
    grab_settled panel_before "$panel_area"
    grab edit_before "$edit_area"
    grab slider_before "$slider_area"
    grab list_before "$list_area"
    grab dial_before "$dial_area"

    # The effects: the sparks loop and the ring plays, so frames apart both show and differ. The
    # ring's loop lasts a second: frames of a third of a second each (a loaded machine) can bring it
    # back to where it was three frames before, so a later frame is looked at while none differs.
    grab sparks_a "$sparks_area"
    grab ring_a "$ring_area"
    local n moved=0 turned=0
    for _ in 1 2 3 4 5 6; do
        game_frames 2
        grab sparks_b "$sparks_area"
        grab ring_b "$ring_area"
        n=$(differing sparks_a sparks_b)
        [ "${n:-0}" -gt "$moved" ] && moved=$n
        n=$(differing ring_a ring_b)
        [ "${n:-0}" -gt "$turned" ] && turned=$n
        [ "$moved" -gt 50 ] && [ "$turned" -gt 50 ] && break
    done
    n=$(lit sparks_a)
    check "$how: the sparks are drawn ($n lit pixels)" test "${n:-0}" -gt 200
    check "$how: the sparks move between frames ($moved pixels)" test "$moved" -gt 50
    n=$(lit ring_a)
    check "$how: the animated ring is drawn ($n lit pixels)" test "${n:-0}" -gt 200
    check "$how: the ring's frame changes ($turned pixels)" test "$turned" -gt 50

    # Typing: the edit box takes the keyboard's characters.
    timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
    xdotool mousemove --window "$window_id" 290 138 click 1
    game_frames 2
    check "$how: the edit box holds the typed text" type_field Ada7 80 menu_controls.name_box
    xdotool mousemove --window "$window_id" 1010 10
    game_frames 2
    grab edit_after "$edit_area"
    n=$(differing edit_before edit_after)
    check "$how: the typed text shows in the edit box ($n pixels)" test "${n:-0}" -gt 60

    # The slider's knob follows a drag to the right.
    drag 290 208 320 208 360 208 400 208
    xdotool mousemove --window "$window_id" 1010 10
    game_frames 2
    grab slider_after "$slider_area"
    n=$(differing slider_before slider_after)
    check "$how: the slider's knob moved ($n pixels)" test "${n:-0}" -gt 200
    check "$how: the slider's new value reaches the script" wait_text "$folder/log.txt" "volume set to" 30

    # The list scrolls up under a drag.
    drag 180 440 180 420 180 400 180 380 180 360 180 340
    grab_settled list_after "$list_area"
    n=$(differing list_before list_after)
    check "$how: the list scrolled ($n pixels)" test "${n:-0}" -gt 1000

    # The knob turns a quarter under a drag from its right to its top.
    drag 470 388 466 368 455 352 440 345 430 344
    grab dial_after "$dial_area"
    n=$(differing dial_before dial_after)
    check "$how: the knob turned ($n pixels)" test "${n:-0}" -gt 100

    # The lamp: a click starts its state sequence, whose first state tints it while it plays.
    grab lamp_before "$lamp_area"
    grab burst_before "$burst_area"
    n=$(lit burst_before)
    check "$how: no burst before the click ($n lit pixels)" test "${n:-999999}" -le 20
    # A screenshot takes long on a loaded machine and few frames come: one that missed the tint or
    # the burst is not taken as their absence, and the lamp, once settled, is clicked again (three
    # clicks at most).
    local most=0 tinted=0 frames0 time0 frames1 time1 attempt shot
    for attempt in 1 2 3; do
        xdotool mousemove --window "$window_id" 250 568
        game_frames 1
        # Its first state tints it for 0.6 s, and its second sets off the burst 0.85 s after the
        # click, for less than a second (by the game's clock): screenshots of the window are taken
        # one after another by two takers at once until the game's clock has run 2.5 s past the
        # click, and looked at after. The takers are already taking when the click goes: started
        # after it, the first screenshot of a loaded machine could come after the tint. 40 lit
        # pixels or more show the burst, against none before the click.
        rm -f "$work"/click_shot_*.ppm "$work/click_over"
        capture_until click_over 80 click_shot &
        local takers=$!
        capture_until click_over 80 click_shot &
        takers="$takers $!"
        wait_until 30 compgen -G "$work/click_shot_*.ppm" >/dev/null
        read -r frames0 time0 <<<"$(game_clock)"
        xdotool click 1
        for _ in $(seq 1 100); do
            read -r frames1 time1 <<<"$(game_clock)"
            awk -v a="${time0:-0}" -v b="${time1:-0}" 'BEGIN { exit !(b - a > 2.5) }' && break
        done
        touch "$work/click_over"
        # shellcheck disable=SC2086
        wait $takers
        for shot in "$work"/click_shot_*.ppm; do
            [ -e "$shot" ] || continue
            convert "$shot" -crop "$lamp_area" +repage "$work/lamp_during.png" 2>/dev/null
            n=$(differing lamp_before lamp_during)
            [ "${n:-0}" -gt "$tinted" ] && tinted=$n
            convert "$shot" -crop "$burst_area" +repage "$work/burst.png" 2>/dev/null
            n=$(lit burst)
            [ "${n:-0}" -gt "$most" ] && most=$n
        done
        [ "$tinted" -gt 2000 ] && [ "$most" -gt 40 ] && break
        echo "the lamp's click $attempt: the screenshots caught $tinted pixels of tint and $most of burst"
        xdotool mousemove --window "$window_id" 1010 10
        wait_until 60 lamp_settled
    done
    check "$how: a click on the lamp plays its states ($tinted pixels at most)" test "$tinted" -gt 2000
    check "$how: the lamp's states set off the burst ($most lit pixels at most)" test "$most" -gt 40
    xdotool mousemove --window "$window_id" 1010 10
    check "$how: the lamp settles back after its states" wait_until 60 lamp_settled

    # The whole panel against a reference, the effects aside.
    xdotool mousemove --window "$window_id" 1010 10
    grab_settled panel "$panel_area"
    if [ -f "$references/controls_used.png" ]; then
        n=$(compare -metric AE -fuzz 8% "$work/panel.png" "$references/controls_used.png" null: 2>&1 | cut -d' ' -f1)
        n=${n%.*}
        check "$how: the panel matches controls_used.png ($n pixels differ)" test "${n:-999999}" -le 3920
    else
        fail "$how: reference controls_used.png is missing"
    fi
    [ "$failed" = 0 ] || cp "$work/panel.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_controls_${how}_panel.png" 2>/dev/null

    end_game_cleanly "$how" "$folder"
}

# Hostile content in the controls window: its particle file holds the largest effect a file may
# (16 systems of 32 looping emitters, each asking for 30000 particles at once) and its animated
# texture declares frames of 65535 x 65535. The texture is refused with a log line, the effect plays
# within its share of particles, the game stays small and closes cleanly.
play_hostile() {
    local folder="$work/hostile"
    cp -r "$content" "$folder"
    python3 - "$folder/game_pack" <<'PY'
import struct, sys
pack = sys.argv[1]
def text(t):
    t = t.encode()
    return struct.pack('<I', len(t)) + t
emitter = struct.pack('<IfBBIfff', 1, 1.0, 1, 0, 1, 0.0, 10.0, 10.0) + struct.pack('<Iiii', 1, 0, 30000, 30000)
emitter += struct.pack('<I', 0) * 7 + struct.pack('<ffff', 0, 0, 1, 1) + text('fs_white') + text('') + text('') + struct.pack('<I', 0)
# A box of 160 x 160 around the object.
system = struct.pack('<I', 3) + struct.pack('<7f', -80, -80, 0, 80, 80, 0, 0) + struct.pack('<I', 32) + emitter * 32
effect = lambda name: text(name) + text('main') + struct.pack('<f', 0.0) + struct.pack('<I', 16) + system * 16
open(pack + '/particles/sample.ee', 'wb').write(struct.pack('<I', 2) + effect('sparks') + effect('burst'))
open(pack + '/textures/ring.anim', 'wb').write(struct.pack('<IHHBBHHHH', 0x4D494E41, 18, 0, 0, 0, 65535, 65535, 0, 0))
PY
    start_game "$folder" -form menu_controls -play main
    if [ -z "$window_id" ]; then
        fail "hostile: no window appeared"
        tail -20 "$folder/log.txt" 2>/dev/null
        kill -KILL "$game_pid" 2>/dev/null
        return
    fi
    check "hostile: the 65535 x 65535 texture is refused with a log line" \
        wait_text "$folder/log.txt" "ring is damaged: frame size" 30
    # The effects play: the sparks' corner of the window lights up.
    local n=0
    for _ in $(seq 1 100); do
        grab hostile_sparks "$sparks_area"
        n=$(lit hostile_sparks)
        [ "${n:-0}" -gt 20 ] && break
        sleep 0.2
    done
    check "hostile: the crowded effect draws ($n lit pixels)" test "${n:-0}" -gt 20
    local rss
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null)
    check "hostile: the game stays below 1 GB (${rss:-?} kB)" test "${rss:-9999999}" -lt 1048576
    close_window
    check "hostile: exit code 0" test "$exit_code" = 0
}
play_hostile

play_from_folders_and_packs play_controls
