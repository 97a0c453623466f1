#!/usr/bin/env bash
# Hidden-object searches as a player meets them: a saved game on the medium difficulty is continued
# in the list room. Five clicks on nothing show the wrong-click window; the counting search for the
# three keys and the text list that its end prepares are played to their end by clicks at the
# positions the test client reports; then the door leads through the group, silhouette and both
# selection rooms, where each search opens and takes one find.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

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
        local before
        before=$(count_text "$log" "Hidden objects: found $name")
        # shellcheck disable=SC2086
        click_design $point
        if wait_count "$log" "Hidden objects: found $name" $((before + 1)); then
            ok "$how: $location: a click finds $name"
        else
            fail "$how: $location: a click finds $name"
        fi
        sleep 0.3
    done
}

# enter OUT LOCATION: waits for LOCATION to run and for its description from the test client.
enter() {
    logged "$log" "$2: running" "$how: $2 opens"
    wait_text "$1" "object $2" 30 || fail "$how: the test client did not describe $2"
    sleep 0.5
}

play_search() {
    how=$1
    local folder=$2
    log="$folder/log.txt"
    # A first run makes the profile "Player" and its slot; the slot is then replaced.
    make_profile "$how" "$folder"
    write_slot "$slot" loc_ho_list true

    local out="$work/probe_$how.txt"
    start_probe "$how" "$out" --timeout 240 \
        --wait-for loc_ho_list.key_a --describe loc_ho_list --wait-for games_panel.ispy_panel.ispy_field_enumeration \
        --wait-for games_panel.ispy_panel.ispy_field_text \
        --wait-for loc_ho_group.ring --describe loc_ho_group --wait-for games_panel.ispy_panel.field_3 \
        --wait-for loc_ho_shadow.vase --describe loc_ho_shadow --wait-for games_panel.ispy_panel.field_4 \
        --wait-for games_panel.ispy_panel.field_4.window.anchor.root.mask \
        --describe games_panel.ispy_panel.field_4.window.anchor.root \
        --wait-for loc_ho_select.thing_1 --describe loc_ho_select --wait-for games_panel.ispy_panel.field_sel \
        --wait-for loc_ho_select16.thing_1 --describe loc_ho_select16

    start_game "$folder" -load
    game_started "$how" "$log" "$probe_pid" || return
    enter "$out" loc_ho_list
    import -window root "$work/list_$how.png" 2>/dev/null

    # Five clicks on the bare wall within the miss window.
    for x in 300 320 340 360 380; do
        click_design "$x" 250
        sleep 0.15
    done
    logged "$log" "the wrong-click window shows" "$how: five misses show the wrong-click window"
    import -window root "$work/wrong_$how.png" 2>/dev/null
    local point
    point=$(child_point "$out" loc_ho_list key_a)
    # shellcheck disable=SC2086
    click_design $point
    sleep 0.5
    check "$how: the wrong-click window swallows the click" bash -c "! grep -qF 'Hidden objects: found key_a' '$log'"
    # The window fades out over two seconds and lets the clicks through again.
    sleep 3

    find_in "$out" loc_ho_list key_a key_b key_c
    logged "$log" "loc_ho_list: the keys are found, the list follows" "$how: the counting search ends and prepares the list"
    sleep 0.5
    import -window root "$work/textlist_$how.png" 2>/dev/null
    find_in "$out" loc_ho_list coin feather cup_a cup_b
    logged "$log" "loc_ho_list: search done" "$how: the list is played to its end"
    logged "$log" "Hidden objects: value ispy loc_ho_list" "$how: the search time is reported"
    logged "$log" "achivements: first_search earned" "$how: the finished search earns its achievement"

    # shellcheck disable=SC2086
    click_design $(child_point "$out" loc_ho_list door)
    enter "$out" loc_ho_group
    find_in "$out" loc_ho_group lamp_base
    import -window root "$work/group_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_design $(child_point "$out" loc_ho_group door)
    enter "$out" loc_ho_shadow
    # The strip's silhouettes stand in a row, one place (100 units, wider than any of them) apart.
    local row
    row=$(awk '/^child games_panel.ispy_panel.field_4.window.anchor.root$/ { on = 1; next }
        /^(object|child) / { on = 0 } on && /^global_pos=/ { split(substr($0, 12), p, " "); printf "%d ", p[1] }' "$out")
    echo "the silhouettes' places: $row"
    check "$how: the six silhouettes do not overlap" awk -v row="$row" 'BEGIN {
        n = split(row, x, " "); if (n != 6) exit 1
        for (i = 2; i <= n; i++) if (x[i] - x[i - 1] < 95) exit 1 }'
    find_in "$out" loc_ho_shadow vase
    import -window root "$work/shadow_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_design $(child_point "$out" loc_ho_shadow door)
    enter "$out" loc_ho_select
    find_in "$out" loc_ho_select thing_1
    import -window root "$work/select_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_design $(child_point "$out" loc_ho_select door)
    enter "$out" loc_ho_select16
    find_in "$out" loc_ho_select16 thing_1

    probe_done
    check "$how: probe finished cleanly, having seen each room's own list in the panel" test "$exit_code" = 0
    keep_if_failed "$work/"*_"$how".png "$out" "$log"
    end_game_cleanly "$how"_search "$folder"
}

play_from_folders_and_packs play_search
