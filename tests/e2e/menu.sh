#!/usr/bin/env bash
# The sample menu ("velmor -form menu") under Xvfb, from the content folders and from the packs: the
# scene tree through the test-automation client, then a click on every button (each logged by the
# "main" script and shown in the status line), a double click into the zoomer and one back out, each
# step compared with a reference picture, and a clean close.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# The controls in the order they are clicked, with where they are in the window (x y, pixels from the
# top left) and the status line that follows the click.
controls=(
    "plain 150 138"
    "text_button 150 208"
    "check 70 278"
    "radio_b 70 398"
    "anim 150 468"
    "menu_entry 150 538"
)

# compare_screen HOW REFERENCE: the window against a reference picture. Up to 1% of the pixels may
# differ by more than 8% (font rasterizing, scaling), and at most 300 in the status line.
compare_screen() {
    local how=$1 reference="$references/$2"
    # The drawn cursor follows the mouse: park it where it covers nothing of interest.
    # The picture is taken once it stands still: a transition (the zoom) has ended.
    xdotool mousemove --window "$window_id" 1010 10
    shot_settled screen || fail "$how: the screen never stood still for $2"
    if [ ! -f "$reference" ]; then
        fail "$how: reference $2 is missing"
        cp "$work/screen.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_menu_${how}_$2" 2>/dev/null
        return
    fi
    local whole band
    if screens_match "$work/screen.png" "$reference" 480x40+40+628 300; then
        ok "$how: screen matches $2 ($whole pixels differ, $band in the status line)"
    else
        fail "$how: screen differs from $2 in '$whole' pixels, '$band' in the status line"
        cp "$work/screen.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_menu_${how}_$2" 2>/dev/null
    fi
}

# zoom_is STATE: the menu's zoomer reports STATE ("full", "zoomed", or "to_full" / "to_zoom" while it
# moves).
zoom_is() { [ "$(object_field menu.zoom_clip.zoom_origin.zoomer zoom)" = "$1" ]; }

# double_click_zoom X Y STATE: double-clicks the window point (X, Y) until the zoomer reports STATE
# ("zoomed" or "full") and has come to rest there. The game takes two presses for a double click only
# within a quarter of a second of its own clock: on a loaded machine a long frame between xdotool's
# two clicks makes them two single clicks, which leave the zoomer where it was.
double_click_zoom() {
    local moving=to_full try state
    [ "$3" = zoomed ] && moving=to_zoom
    for try in 1 2 3 4 5; do
        xdotool mousemove --window "$window_id" "$1" "$2" click --repeat 2 --delay 60 1
        game_frames 3 || return 1
        state=$(object_field menu.zoom_clip.zoom_origin.zoomer zoom)
        if [ "$state" = "$3" ] || [ "$state" = "$moving" ]; then
            wait_until 30 zoom_is "$3"
            return
        fi
    done
    return 1
}

# play_menu HOW FOLDER
play_menu() {
    local how=$1 folder=$2
    local out="$work/probe_$how.txt"
    export VELMOR_TEST_SOCKET="$work/probe.sock"
    "$probe" --socket "$VELMOR_TEST_SOCKET" --timeout 40 --wait-for menu.zoom_clip.zoom_origin.zoomer.picture \
        --tree --describe menu.zoom_clip.zoom_origin.zoomer --describe menu.radios.radio_a \
        --describe menu.check >"$out" 2>&1 &
    local probe_pid=$!
    wait_text "$out" listening 10 || fail "$how: probe did not start listening"

    start_game "$folder" -form menu
    if [ -z "$window_id" ]; then
        fail "$how: no window appeared"
        cat "$work/stdout.txt" "$folder/log.txt" 2>/dev/null | tail -20
        kill -KILL "$game_pid" "$probe_pid" 2>/dev/null
        return
    fi

    # The tree: the window and its controls, of the factory's kinds.
    if wait_text "$out" "object menu.check" 30; then
        local tree
        tree=$(sed -n '/^root$/,/^object /p' "$out" | tr -d ' ' | tr '\n' ,)
        check "$how: the tree holds the menu's controls in order" bash -c "echo '$tree' |
            grep -q 'menu,panel,title,plain,label,text_button,check,check_label,radios,radio_a,radio_b,'"
        check "$how: the zoomer holds the picture" bash -c "echo '$tree' | grep -q 'zoom_clip,zoom_origin,zoomer,picture,'"
        check "$how: the zoomer is a zoomer at the full view" bash -c \
            "sed -n '/^object menu.zoom_clip.zoom_origin.zoomer$/,/^child/p' '$out' |
             grep -q '^type=zoomer' && grep -q '^local_pos=0.000000 0.000000 0.000000' '$out'"
        check "$how: the first radio starts checked, the check box not" bash -c \
            "sed -n '/^object menu.radios.radio_a$/,/^object menu.check$/p' '$out' | grep -q '^radio=true' &&
             sed -n '/^object menu.check$/,\$p' '$out' | grep -q '^check=false'"
    else
        fail "$how: the test client never saw the menu"
        cat "$out"
    fi
    wait_exit "$probe_pid"
    check "$how: probe finished cleanly" test "$exit_code" = 0
    unset VELMOR_TEST_SOCKET

    compare_screen "$how" menu.png

    # Every control: a click, the script's log line, and a status line that changes on screen.
    local entry name x y changed
    import -window "$window_id" -crop 480x40+40+628 "$work/status_before.png" 2>/dev/null
    for entry in "${controls[@]}"; do
        read -r name x y <<<"$entry"
        # Two presses within the game's double-click time (a quarter of a second of its own clock) make
        # a double click wherever they land, and the zoomer toggles on any double click: let that time
        # run out since the last press, so that each click stays a single one.
        game_sleep 0.3
        xdotool mousemove --window "$window_id" "$x" "$y" click 1
        if wait_text "$folder/log.txt" "form menu: $name clicked" 5; then
            ok "$how: $name clicked and logged by the script"
        else
            fail "$how: no log line for a click on $name"
        fi
        game_frames 2
        import -window "$window_id" -crop 480x40+40+628 "$work/status_after.png" 2>/dev/null
        changed=$(compare -metric AE -fuzz 8% "$work/status_before.png" "$work/status_after.png" null: 2>&1 | cut -d' ' -f1)
        check "$how: the status line changed after $name ($changed pixels)" test "${changed%.*}" -gt 100 2>/dev/null
        mv "$work/status_after.png" "$work/status_before.png"
    done
    compare_screen "$how" menu_clicked.png

    # Into the zoomer (a double click at the picture's upper left) and back out.
    double_click_zoom 640 200 zoomed || fail "$how: a double click on the picture never zoomed in"
    compare_screen "$how" menu_zoomed.png
    double_click_zoom 760 300 full || fail "$how: a double click on the zoomed picture never zoomed out"
    compare_screen "$how" menu_clicked.png

    end_game_cleanly "$how" "$folder"
}

play_from_folders_and_packs play_menu
