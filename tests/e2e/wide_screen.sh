#!/usr/bin/env bash
# What a player sees on a 1920x1080 screen in the wide layout (the default there), from the content
# folders and from the packs: the picture covers exactly its columns (240 to 1679, none of them half
# drawn), and the areas left and right of it stay black up to its edges through the hall's greeting
# and the yard's talk after the units board ("-script talks_demo" plays both in the yard), while a
# speaker's cloud waits for its turn; and on the achievements screen the hover popup of every icon
# lies whole inside the picture, the top-right one included. The first game (the popups') writes
# config.xml with the wide mode of this screen; the talks' start reads it back, as a player's next
# start does, and that is where a layout that forgot the pillar box showed the clouds.
set -u

source "$(dirname "$0")/lib/common.bash"
VELMOR_XVFB_SCREEN=1920x1080 run_under_xvfb "$@"
make_work
log_wait=40

# The entries' icons on the achievements screen (design points, origin at the top left), in rows.
icons=("262 254" "512 254" "762 254" "262 464" "512 464" "762 464")

# picture_area: sets left to the window's first column of the picture and right to the first one
# past it, and sides to the two side areas as crops, each up to the picture's edge.
picture_area() {
    local height
    read -r left _ <<<"$(window_point 0 0)"
    read -r right height <<<"$(window_point 1024 768)"
    window_size
    sides=("${left}x${height}+0+0" "$((window_width - right))x${height}+${right}+0")
}

# pixel_pair SHOT X Y: "R G B R G B" of the pixels X and X + 1 in row Y of the screenshot $work/SHOT.png.
pixel_pair() { convert "$work/$1.png[2x1+$2+$3]" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' '; }

# edges_whole SHOT: on rows across the still picture, its first and last columns have the colour of
# the column beside them inside it (none half drawn into the bars, or half of the bar's black), and
# each edge is lit on one of the rows at least (so that the comparison means something).
edges_whole() {
    local row y lit_left=0 lit_right=0
    local -a a b
    for row in 192 384 576; do
        read -r _ y <<<"$(window_point 0 "$row")"
        read -ra a <<<"$(pixel_pair "$1" "$left" "$y")"
        read -ra b <<<"$(pixel_pair "$1" "$((right - 2))" "$y")"
        [ "${#a[@]}" = 6 ] && [ "${#b[@]}" = 6 ] || return 1
        rgb_near "${a[0]} ${a[1]} ${a[2]}" "${a[3]}" "${a[4]}" "${a[5]}" 12 || return 1
        rgb_near "${b[3]} ${b[4]} ${b[5]}" "${b[0]}" "${b[1]}" "${b[2]}" 12 || return 1
        [ $((a[0] + a[1] + a[2])) -gt 30 ] && lit_left=1
        [ $((b[3] + b[4] + b[5])) -gt 30 ] && lit_right=1
    done
    [ "$lit_left$lit_right" = 11 ]
}

# brightest FILE [CROP]: the brightest grey (0..1) of the picture file, or of its part CROP.
brightest() {
    if [ -n "${2:-}" ]; then
        convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:maxima]" info: 2>/dev/null
    else
        convert "$1" -colorspace gray -format "%[fx:maxima]" info: 2>/dev/null
    fi
}

# black VALUE: the grey value read is below 0.01.
black() { awk -v v="$1" 'BEGIN { exit !(v != "" && v < 0.01) }'; }

# sides_black SHOT: both side areas of the screenshot $work/SHOT.png are black.
sides_black() {
    local part
    for part in "${sides[@]}"; do
        black "$(brightest "$work/$1.png" "$part")" || return 1
    done
}

# say_count: how many lines the dialogs have shown so far.
say_count() { count_text "$log" ' says "'; }

# answer_talk HOW GROUP DIALOG LINES: the dialog begins; at each of its lines, once the game has drawn
# it, a screenshot's side areas are black; a click (on a spot of the sky) moves the talk on.
answer_talk() {
    local how=$1 group=$2 dialog=$3 lines=$4 line said
    logged "$log" "[DLGMGR] : dialog $group.$dialog begins" "$how: $dialog begins"
    for line in $(seq 1 "$lines"); do
        said=$((said_before + line))
        if ! wait_count "$log" ' says "' "$said" 40; then
            fail "$how: line $line of $dialog was never shown"
            return
        fi
        # The line's cloud slides in over 0.3 s; the other speaker's waits until its turn.
        game_sleep 0.5
        shot "talk_${dialog}_$line"
        check "$how: $dialog, line $line: the side areas are black up to the picture" sides_black "talk_${dialog}_$line"
        if [ "$line" = 1 ]; then
            check "$how: $dialog: the picture's edge columns ($left and $((right - 1))) are whole" \
                edges_whole "talk_${dialog}_$line"
        fi
        # A click the dialog did not take (a window still on its way in) goes again.
        for _ in 1 2 3; do
            click_design 512 40
            wait_until 10 dialog_moved "$said" && break
        done
    done
    said_before=$((said_before + lines))
}

# dialog_moved N: the dialog has shown more than N lines, or has ended after its last.
dialog_moved() { [ "$(say_count)" -gt "$1" ] || [ "$(count_text "$log" '[DLGMGR] : dialog ends')" -gt "$ends_before" ]; }

play_talks() {
    local how=$1 folder=$2 shots file lit dark_shots=0 lit_shots=0
    log="$folder/log.txt"
    start_game "$folder" -script talks_demo
    game_started "$how" "$log" || return
    wait_text "$log" "loc_yard: running" 90 || fail "$how: the yard did not open"
    check "$how: the game runs in the wide layout" grep -q "^wide: 1" "$log"
    picture_area
    # Beside the checks at each line, screenshots of both side areas are taken one after another
    # through both talks, the speakers' windows coming in and going out.
    rm -f "$work/talks_done" "$work/side_"*.ppm
    capture_until talks_done 300 side_left "${sides[0]}" &
    local left_capture=$!
    capture_until talks_done 300 side_right "${sides[1]}" &
    local right_capture=$!
    said_before=0
    ends_before=0
    answer_talk "$how" loc_hall greeting 4
    wait_text "$log" "debug: talk greeting ended" 40 || fail "$how: the greeting did not end"
    ends_before=$(count_text "$log" '[DLGMGR] : dialog ends')
    answer_talk "$how" loc_yard board_solved 3
    logged "$log" "debug: talk board_solved ended" "$how: the yard's talk ends"
    touch "$work/talks_done"
    wait "$left_capture" "$right_capture"
    shots=("$work/side_"*.ppm)
    for file in "${shots[@]}"; do
        [ -e "$file" ] || continue
        lit=$(brightest "$file")
        if black "$lit"; then
            dark_shots=$((dark_shots + 1))
        else
            lit_shots=$((lit_shots + 1))
            convert "$file" "$work/lit_side_${how}_$lit_shots.png" 2>/dev/null
        fi
    done
    echo "$how: $dark_shots screenshots of the side areas through the talks were black, $lit_shots were not"
    check "$how: the side areas stayed black through both talks ($dark_shots screenshots)" \
        test "$lit_shots" = 0 -a "$dark_shots" -gt 0
    keep_if_failed "$work/"talk_*.png "$work/"lit_side_*.png "$log"
    rm -f "$work/side_"*.ppm
    stop_game
}

# changed_box BASE SHOT: the box "WxH+X+Y" of the pixels where the two screenshots differ.
changed_box() {
    convert "$work/$1.png" "$work/$2.png" -compose difference -composite -colorspace gray -threshold 6% \
        -format "%@" info: 2>/dev/null
}

# inside_picture BOX: the box lies in the picture's columns (a popup at the edge reaches it).
inside_picture() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    [ -n "${y:-}" ] && [ "$w" -gt 0 ] && [ "$x" -ge "$left" ] && [ $((x + w)) -le "$right" ]
}

# popup_shown BOX: the changed box is a popup's, not the pointer's alone (wider than 200 pixels).
popup_shown() {
    local w
    IFS='x+' read -r w _ <<<"$1"
    [ -n "$w" ] && [ "$w" -gt 200 ]
}

# popup_up: the earned achievement's popup is on the scene.
popup_up() { [ -n "$(object_path achievement_get)" ]; }

play_popups() {
    local how=$1 folder=$2 n=0 point box popup try x y
    log="$folder/log.txt"
    start_game "$folder" -script collectibles_demo
    game_started "$how" "$log" || return
    logged "$log" "achivements: skull_finder earned, 1 in all" "$how: an achievement is earned"
    picture_area
    # The earned popup is clicked once it has faded in (it stays 5 s): it opens the achievements
    # screen. A click that came too late would act in the yard below: none is sent then.
    for try in 1 2 3; do
        wait_until 30 popup_up || break
        game_sleep 0.5
        click_design 760 168
        wait_until 10 window_shown achivements && break
    done
    if ! window_shown achivements; then
        fail "$how: the achievements screen did not open"
        stop_game
        return
    fi
    # The info popup is the screen's child "icons".
    popup="$(object_path achivements).icons"
    # The new achievement's glow plays 3 s after the screen shows, for 2 s: once it is over the
    # screen stands still without a popup.
    game_sleep 5.5
    for point in "${icons[@]}"; do
        n=$((n + 1))
        box=""
        read -r x y <<<"$point"
        # A popup lives 5 s: one that a slow screenshot missed is opened again. The screen without
        # it is taken with the pointer beside the icon, so that the pointer's move changes little.
        for try in 1 2 3; do
            move_design $((x + 48)) "$y"
            wait_object_gone "$popup" 30 || fail "$how: icon $n: the popup did not go"
            game_frames 2
            shot "screen_${how}_$n"
            move_design "$x" "$y"
            wait_object "$popup" 30 || continue
            game_frames 2
            shot "popup_${how}_$n"
            box=$(changed_box "screen_${how}_$n" "popup_${how}_$n")
            popup_shown "$box" && break
        done
        if ! popup_shown "$box"; then
            fail "$how: icon $n ($point): no popup showed"
            continue
        fi
        check "$how: icon $n ($point): the popup ($box) lies inside the picture (columns $left to $right)" \
            inside_picture "$box"
        check "$how: icon $n: the side areas are black up to the picture" sides_black "popup_${how}_$n"
        if [ "$n" = 1 ]; then
            check "$how: the achievements screen's edge columns ($left and $((right - 1))) are whole" \
                edges_whole "screen_${how}_$n"
        fi
    done
    keep_if_failed "$work/"popup_*.png "$work/"screen_*.png "$log"
    stop_game
}

# The popups first: their game writes config.xml, so that the talks' game reads the wide mode back.
play_wide() {
    play_popups "$@"
    play_talks "$@"
}

play_from_folders_and_packs play_wide
