#!/usr/bin/env bash
# Hidden-object searches as a player meets them: a saved game on the medium difficulty is continued
# in the list room. Five clicks on nothing show the wrong-click window, and presses on the panel
# (the search's strip, the bar, its buttons) are no misses; the counting search for the three keys
# and the text list that its end prepares are played to their end by clicks at the positions the
# test client reports, the diary opened from the panel and closed again while the list runs,
# covering the list's strip; then the door leads through the group, silhouette and both
# selection rooms, where each search opens and takes one find; both selections are played to their
# end, the plate under the last find ending each, and every thing found leaves its place for the
# room's tray. The wrong-click window's line reads against the list room. In the group room three
# things are clicked a tenth of a second apart, each through the effects of the finds before it.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config
# A location loads for a while on a loaded machine: its log lines are waited for generously.
log_wait=60

# find_in OUT LOCATION NAME...: clicks each named object where the test client saw it, and waits for
# the location's script to log the find.
find_in() {
    local out=$1 location=$2 point
    shift 2
    for name in "$@"; do
        point=$(child_point "$out" "$location" "$name")
        if [ -z "$point" ]; then
            fail "$location: the test client gave no position for $name"
            continue
        fi
        # shellcheck disable=SC2086
        if click_until_logged $point "Hidden objects: found $name"; then
            ok "$how: $location: a click finds $name"
        else
            fail "$how: $location: a click finds $name"
        fi
    done
}

# finds_in_a_row OUT LOCATION NAME...: clicks the named objects one after the other as a quick player
# does, a tenth of a second apart, whatever the game has made of the last one yet: each click lands
# while the collect effect of the find before it swells over its thing and flies off to the list.
# One click each, and each is found. (The tenth of a second is the player's rhythm, not a wait.)
finds_in_a_row() {
    local out=$1 location=$2 name
    local -a points=() before=()
    shift 2
    for name in "$@"; do
        points+=("$(child_point "$out" "$location" "$name")")
        before+=("$(count_text "$log" "Hidden objects: found $name")")
    done
    for i in "${!points[@]}"; do
        [ "$i" = 0 ] || sleep 0.1
        # shellcheck disable=SC2086
        click_design ${points[i]}
    done
    for i in "${!points[@]}"; do
        name=${*:i+1:1}
        if wait_until 30 count_above "$log" "Hidden objects: found $name" "${before[i]}"; then
            ok "$how: $location: one of the clicks a tenth of a second apart finds $name"
        else
            fail "$how: $location: one of the clicks a tenth of a second apart finds $name"
        fi
    done
}

# in_tray HOW LOCATION NAME: once its slide has played, the found thing NAME stands in LOCATION's
# tray (a 780 x 72 box round the tray's place), still in the room but disabled; its old place
# (from the room's description in $out) shows the wall again, not the thing.
in_tray() {
    local how=$1 location=$2 name=$3 reply="$work/tray.txt" place
    place=$(child_point "$out" "$location" "$name")
    game_sleep 1
    game_query --describe "$location.$name" --describe "$location.tray" >"$reply" ||
        fail "$how: the test client did not describe $name and the tray"
    local thing tray enabled
    thing=$(probe_field "$reply" "$location.$name" global_pos)
    tray=$(probe_field "$reply" "$location.tray" global_pos)
    enabled=$(probe_field "$reply" "$location.$name" enabled)
    check "$how: $location: the found $name stays disabled" test "$enabled" = false
    check "$how: $location: the found $name lies in the tray ($thing; tray $tray)" awk -v a="$thing" -v b="$tray" 'BEGIN {
        if (split(a, p, " ") < 2 || split(b, q, " ") < 2) exit 1
        dx = p[1] - q[1]; dy = p[2] - q[2]
        exit !(dx >= -390 && dx <= 390 && dy >= -36 && dy <= 36) }'
    # Its place, at its middle and 12 units above and below, each beside the wall 60 units to its
    # left: the same colour once the thing has gone.
    local x y wall dy seen
    read -r x y <<<"$place"
    if [ -n "${y:-}" ] && shot_settled "found_${location}_$how"; then
        for dy in -12 0 12; do
            wall=$(shot_pixel "found_${location}_$how" $((x - 60)) $((y + dy)))
            seen=$(shot_pixel "found_${location}_$how" "$x" $((y + dy)))
            # shellcheck disable=SC2086
            check "$how: $location: the place of $name shows the wall ($seen, wall $wall)" rgb_near "$seen" $wall 24
        done
    else
        fail "$how: $location: no picture of the room after the find of $name"
    fi
}

# enter OUT LOCATION ITEM [WAIT...]: waits for LOCATION to run with ITEM, appends its description from
# the test client to OUT, then waits for each object path WAIT (the room's list in the panel).
enter() {
    local out=$1 location=$2 item=$3 path
    shift 3
    logged "$log" "$location: running" "$how: $location opens"
    VELMOR_QUERY_WAIT=150 game_query --wait-for "$location.$item" --describe "$location" >>"$out" ||
        fail "$how: the test client did not describe $location"
    for path in "$@"; do
        VELMOR_QUERY_WAIT=150 game_query --wait-for "$path" >>"$out" || fail "$how: the test client never saw $path"
    done
}

# next_line FD: sets line to the next whole line the log open on FD has gained, waiting for it up to
# $deadline (a time in SECONDS); false when none came by then. A line still being written is kept in
# $part until its end arrives.
next_line() {
    local chunk
    while :; do
        if IFS= read -r -u "$1" chunk; then
            line=$part$chunk
            part=
            return 0
        fi
        part=$part$chunk
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# misses_show_window: clicks the bare wall until the wrong-click window shows (at most 40 clicks),
# one click in each frame: the next click goes as soon as the game has logged the miss of the one
# before, which it reads in a frame of its own. Five misses then come within five frames, inside the
# game's three seconds whatever its frame rate (a frame steps the game's clock by half a second at
# the most). The log is read as it grows, the pointer's places are worked out once: a click costs
# the script no more than the game's frame. With X Y, a click on the design point (X, Y) follows
# as soon as the game logs the window: it is up for two seconds of the game's clock only.
misses_show_window() {
    local fd line part='' deadline x point tries=0 after=""
    local -a points
    if [ $# -ge 2 ]; then after=$(window_point "$1" "$2") || return 1; fi
    for x in 300 320 340 360 380; do
        point=$(window_point "$x" 250) || return 1
        points+=("$point")
    done
    exec {fd}<"$log"
    deadline=$SECONDS
    while next_line "$fd"; do :; done
    while [ "$tries" -lt 40 ]; do
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window_id" ${points[tries % 5]} click 1 2>/dev/null
        tries=$((tries + 1))
        deadline=$((SECONDS + 20))
        while next_line "$fd"; do
            case $line in
            *"the wrong-click window shows"*)
                # shellcheck disable=SC2086
                [ -z "$after" ] || xdotool mousemove --window "$window_id" $after click 1 2>/dev/null
                exec {fd}<&-
                return 0
                ;;
            # The fifth miss within the window brings it up in the game's next update (unless the
            # window's time ran out in that update: then the count starts again, and so do the clicks).
            *"Hidden objects: a miss, 5 within"*) deadline=$((SECONDS + 10)) ;;
            *"Hidden objects: a miss"*) break ;;
            esac
        done
    done
    exec {fd}<&-
    return 1
}

# wrong_line_reads: the wrong-click line reads at 4.5 to 1 at least against what lies under its
# glyphs, from screenshots with the line shown and hidden. The window fades its line out as soon as
# it shows, so the test client holds it at its full colour: the window shown, its fade started and
# stopped at once; the line alone is then hidden, and the window again after.
wrong_line_reads() {
    move_design 300 250
    game_query --visible games_panel.wrong 1 --play games_panel.wrong appear \
        --stop games_panel.wrong appear >/dev/null
    game_frames 2
    shot "wrong_line_$how"
    game_query --visible games_panel.wrong.line 0 >/dev/null
    game_frames 2
    shot "wrong_under_$how"
    game_query --visible games_panel.wrong.line 1 --visible games_panel.wrong 0 >/dev/null
    if text_contrast "wrong_line_$how" "wrong_under_$how" 200 330 824 406; then
        check "$how: the wrong-click line ($contrast_glyph) reads on what it covers ($contrast_under): $contrast_ratio to 1" \
            ratio_at_least "$contrast_ratio" 4.5
    else
        fail "$how: the wrong-click line draws nothing"
    fi
}

# travel_map_is STATE: the travel map, a window among the panel's children (beside its button of the
# same name), is in the window state STATE.
travel_map_is() {
    local line id=
    query_lines --describe games_panel || return 1
    for line in "${query_lines[@]}"; do
        case $line in
        "child "*) id= ;;
        id=*) id=${line#id=} ;;
        "window_state=$1") [ "$id" = map ] && return 0 ;;
        esac
    done
    return 1
}

# panel_presses_miss_nothing: presses on the panel during the search are the panel's, not misses:
# on the search's strip under the list's sentence and beside it, on the bar beside and between the
# buttons, on the left arrow of the strip (greyed, with nothing to scroll) and on the travel map's
# button, which opens the map; its close button shuts it. None of them brings the wrong-click
# window, and a press on the wall after them is the only miss logged since. Each press is one the
# game has seen (press_design).
panel_presses_miss_nothing() {
    local misses windows point
    misses=$(count_text "$log" "Hidden objects: a miss")
    windows=$(count_text "$log" "the wrong-click window shows")
    for point in "300 600" "512 640" "700 610" "1010 760" "1015 700" "20 760" "20 700" "130 713"; do
        # shellcheck disable=SC2086
        press_design $point
    done
    press_design 180 713
    press_design 840 713
    check "$how: the panel's map button opens the travel map during the search" wait_until 60 travel_map_is shown
    press_design 890 23
    check "$how: the travel map's close button closes it" wait_object_gone games_panel.map.close_button
    press_design 300 250
    wait_count "$log" "Hidden objects: a miss" $((misses + 1)) 60 || fail "$how: a press on the wall logged no miss"
    check "$how: presses on the strip, the bar, the panel's arrow and map button are no misses" \
        test "$(count_text "$log" "Hidden objects: a miss")" = $((misses + 1))
    check "$how: presses on the panel bring no wrong-click window" \
        test "$(count_text "$log" "the wrong-click window shows")" = "$windows"
}

# diary_over_list HOW: with the text list running in the list room, the panel's Diary opens the book
# over the panel. Along the book's foot, where the list's strip lies (its band, two of its lines and
# the book's Map button, which stands in it), and at the guide button in the top left corner, the
# book's own colours show; its Back closes it again.
diary_over_list() {
    local how=$1 name=diary_list_$1 point
    # The book hangs at the top of the scene as "diary" (the panel's button has that name too).
    if ! click_until_logged 950 738 "Diary: opened" || ! wait_until 60 diary_shown; then
        fail "$how: the panel's Diary does not open the diary over the list"
        return
    fi
    if shot_settled "$name"; then
        for point in "300 618" "200 600" "824 636" "64 23"; do
            # shellcheck disable=SC2086
            check "$how: the book shows at ($point) over the list's strip and the guide button ($(shot_pixel "$name" $point))" \
                shot_near "$name" $point 92 56 31
        done
        check "$how: the book's Map button shows in the strip's place ($(shot_pixel "$name" 460 620))" \
            shot_near "$name" 460 620 60 90 160
    else
        fail "$how: the diary over the list never stood still"
    fi
    click_until_logged 890 23 "Diary: closed" || fail "$how: the diary's Back does not close it"
    wait_object_gone diary || fail "$how: the diary never went"
}

# diary_shown: the book has finished its show.
diary_shown() { [ "$(object_field diary window_state)" = shown ]; }

play_search() {
    how=$1
    local folder=$2
    log="$folder/log.txt"
    # A first run makes the profile "Player" and its slot; the slot is then replaced.
    make_profile "$how" "$folder"
    write_slot "$slot" loc_ho_list true "" "" page_hall,page_key

    local out="$work/probe_$how.txt"
    : >"$out"
    start_game "$folder" -load
    game_started "$how" "$log" || return
    enter "$out" loc_ho_list key_a games_panel.ispy_panel.ispy_field_enumeration
    import -window root "$work/list_$how.png" 2>/dev/null

    # Five clicks on the bare wall within the miss window, then one on the first key.
    # The window is up for two seconds of the game's clock: the click on the key goes as soon as
    # the game logs the window, the questions to the test client after it.
    local point
    point=$(child_point "$out" loc_ho_list key_a)
    # shellcheck disable=SC2086
    if misses_show_window $point; then
        ok "$how: five misses show the wrong-click window"
    else
        fail "$how: five misses show the wrong-click window"
        click_design $point
    fi
    import -window root "$work/wrong_$how.png" 2>/dev/null
    game_frames 3
    check "$how: the wrong-click window swallows the click" bash -c "! grep -qF 'Hidden objects: found key_a' '$log'"
    # The window fades out over two seconds and lets the clicks through again.
    wait_until 60 window_hidden wrong || fail "$how: the wrong-click window never closed"
    wrong_line_reads
    panel_presses_miss_nothing

    find_in "$out" loc_ho_list key_a key_b key_c
    logged "$log" "loc_ho_list: the keys are found, the list follows" "$how: the counting search ends and prepares the list"
    game_query --wait-for games_panel.ispy_panel.ispy_field_text >>"$out" ||
        fail "$how: the test client never saw the text list in the panel"
    shot_settled "textlist_$how" || fail "$how: the text list never stood still"
    diary_over_list "$how"
    find_in "$out" loc_ho_list coin feather cup_a cup_b
    logged "$log" "loc_ho_list: search done" "$how: the list is played to its end"
    logged "$log" "Hidden objects: value ispy loc_ho_list" "$how: the search time is reported"
    logged "$log" "achivements: first_search earned" "$how: the finished search earns its achievement"

    # shellcheck disable=SC2086
    click_until_logged $(child_point "$out" loc_ho_list door) "loc_ho_group: running" ||
        fail "$how: the door of loc_ho_list leads nowhere"
    enter "$out" loc_ho_group ring games_panel.ispy_panel.field_3
    find_in "$out" loc_ho_group lamp_base
    finds_in_a_row "$out" loc_ho_group clock_face clock_hand ring
    import -window root "$work/group_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_until_logged $(child_point "$out" loc_ho_group door) "loc_ho_shadow: running" ||
        fail "$how: the door of loc_ho_group leads nowhere"
    enter "$out" loc_ho_shadow vase games_panel.ispy_panel.field_4 games_panel.ispy_panel.field_4.window.anchor.root.mask
    game_query --describe games_panel.ispy_panel.field_4.window.anchor.root >>"$out" ||
        fail "$how: the test client did not describe the silhouette strip"
    # The strip's silhouettes stand in a row, one place (100 units, wider than any of them) apart.
    local row
    row=$(awk '/^child games_panel.ispy_panel.field_4.window.anchor.root$/ { on = 1; next }
        /^(object|child) / { on = 0 } on && /^global_pos=/ { split(substr($0, 12), p, " "); printf "%d ", p[1] }' "$out")
    echo "the silhouettes' places: $row"
    check "$how: the six silhouettes do not overlap" awk -v row="$row" 'BEGIN {
        n = split(row, x, " "); if (n != 6) exit 1
        for (i = 2; i <= n; i++) if (x[i] - x[i - 1] < 95) exit 1 }'
    # The silhouettes read pale on the dark strip (rows 578 to 658 from the top), and the tall first
    # one, the vase in the middle of its place, ends below the strip's top edge.
    local first=${row%% *}
    if shot_settled "strip_$how"; then
        check "$how: the vase's silhouette shows pale on the strip" \
            shot_near "strip_$how" $((first + 50)) 618 240 228 190
        check "$how: the strip between two silhouettes is dark" shot_near "strip_$how" $((first + 100)) 618 25 29 35
        check "$how: the vase's silhouette stays inside the strip" shot_near "strip_$how" $((first + 50)) 579 25 29 35
    else
        fail "$how: the silhouette strip never stood still"
    fi
    find_in "$out" loc_ho_shadow vase
    import -window root "$work/shadow_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_until_logged $(child_point "$out" loc_ho_shadow door) "loc_ho_select: running" ||
        fail "$how: the door of loc_ho_shadow leads nowhere"
    enter "$out" loc_ho_select thing_1 games_panel.ispy_panel.field_sel
    find_in "$out" loc_ho_select thing_1
    in_tray "$how" loc_ho_select thing_1
    # The first page, then the second; the plate under the last find (thing_8) shows and ends it.
    find_in "$out" loc_ho_select thing_2 thing_3 thing_4 thing_5 thing_6 thing_7 thing_8
    import -window root "$work/select_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    if click_until_logged $(child_point "$out" loc_ho_select plate_4) "loc_ho_select: search done"; then
        ok "$how: loc_ho_select: the plate under the last find ends the search"
    else
        fail "$how: loc_ho_select: the plate under the last find ends the search"
    fi
    # shellcheck disable=SC2086
    click_until_logged $(child_point "$out" loc_ho_select door) "loc_ho_select16: running" ||
        fail "$how: the door of loc_ho_select leads nowhere"
    enter "$out" loc_ho_select16 thing_1
    find_in "$out" loc_ho_select16 thing_1
    in_tray "$how" loc_ho_select16 thing_1
    # Four pages of four; the plate under the last find (thing_16) shows and ends it.
    find_in "$out" loc_ho_select16 thing_2 thing_3 thing_4 thing_5 thing_6 thing_7 thing_8 thing_9 thing_10 \
        thing_11 thing_12 thing_13 thing_14 thing_15 thing_16
    import -window root "$work/select16_$how.png" 2>/dev/null
    # Only the plate under thing_16 shows.
    local plates="$work/plates_$how.txt" plate shown
    game_query --describe loc_ho_select16.plate_1 --describe loc_ho_select16.plate_2 \
        --describe loc_ho_select16.plate_3 --describe loc_ho_select16.plate_4 >"$plates" ||
        fail "$how: the test client did not describe the plates"
    for plate in plate_1:false plate_2:false plate_3:false plate_4:true; do
        shown=$(probe_field "$plates" "loc_ho_select16.${plate%:*}" visible)
        check "$how: loc_ho_select16: after the last find ${plate%:*} shown is ${plate#*:}" test "$shown" = "${plate#*:}"
    done
    # shellcheck disable=SC2046
    if click_until_logged $(child_point "$out" loc_ho_select16 plate_4) "loc_ho_select16: search done"; then
        ok "$how: loc_ho_select16: the plate under the last find ends the search"
    else
        fail "$how: loc_ho_select16: the plate under the last find ends the search"
    fi

    keep_if_failed "$work/"*_"$how".png "$out" "$log"
    end_game_cleanly "$how"_search "$folder"
}

play_from_folders_and_packs play_search
