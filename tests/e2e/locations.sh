#!/usr/bin/env bash
# The two sample locations as a player meets them: "-location loc_hall" starts in the hall; clicks
# take the key (it rides on the cursor), use it on the chest, open the picture's close-up, flip its
# latch and close it with a press outside, walk through the door to the yard and back through its
# gate. The open chest shows its treasure. The test client then shows the hall's objects as the
# visit left them (the key gone, the gold shown), and a location name that does not exist is logged
# while the game goes on. The "Maze" label on the hall's maze picture reads against what lies under
# its glyphs, scaled to the full 1280x1024 screen and in a 1024x768 window.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work

# The hall's points in the 1024 x 768 picture (origin top left).
key_at="200 608"
chest_at="520 578"
treasure_red="515 489"
treasure_blue="547 490"
picture_at="400 288"
latch_at="420 408"
outside_at="120 120"
door_at="940 478"
gate_at="80 478"
# The design box round the "Maze" label on the maze picture, and a spot of bare wall.
maze_label_box="630 190 730 226"
wall_at="560 320"

# maze_label_reads HOW TAG WHERE: the hall's "Maze" label, drawn WHERE, reads at a contrast of 4.5 to
# 1 at least against what lies under its glyphs, from screenshots (named by TAG) with the label shown
# and hidden through the test client, the pointer on bare wall, away from it.
maze_label_reads() {
    local how=$1 tag=$2 where=$3
    # shellcheck disable=SC2086
    move_design $wall_at
    game_frames 2
    shot "maze_label_${how}_$tag"
    game_query --visible loc_hall.maze_label 0 >/dev/null
    game_frames 2
    shot "maze_under_${how}_$tag"
    game_query --visible loc_hall.maze_label 1 >/dev/null
    game_frames 2
    # shellcheck disable=SC2086
    if text_contrast "maze_label_${how}_$tag" "maze_under_${how}_$tag" $maze_label_box; then
        check "$how: $where the maze label ($contrast_glyph) reads on what lies under it ($contrast_under): $contrast_ratio to 1" \
            ratio_at_least "$contrast_ratio" 4.5
    else
        fail "$how: $where the maze label draws nothing on the maze picture"
    fi
    keep_if_failed "$work/maze_label_${how}_$tag.png" "$work/maze_under_${how}_$tag.png"
}

play_locations() {
    local how=$1 folder=$2
    local out="$work/probe_$how.txt"
    local log="$folder/log.txt"
    local probed=0
    start_game "$folder" -location loc_hall
    game_started "$how" "$log" || return
    logged "$log" "loc_hall: running, chest locked" "$how: -location starts in the hall, set up on its first visit"
    VELMOR_QUERY_WAIT=120 game_query --wait-for loc_hall.key >"$out" || probed=1
    wait_shown loc_hall || fail "$how: the hall never finished its show"
    import -window root "$work/hall_$how.png" 2>/dev/null
    # The hall's brown fills the picture: the window is not left black.
    local colours
    colours=$(convert "$work/hall_$how.png" -resize 8x8! -format %c histogram:info: | wc -l)
    check "$how: the hall fills the window" test "$colours" -ge 3
    maze_label_reads "$how" screen "on the full 1280x1024 screen"

    # shellcheck disable=SC2086
    click_design $key_at
    logged "$log" "loc_hall: clicked key" "$how: a click on the key reaches the script"
    game_frames 2
    # shellcheck disable=SC2086
    click_design $chest_at
    logged "$log" "loc_hall: used key on chest" "$how: the key carried on the cursor is used on the chest"
    logged "$log" "loc_hall: the chest is open" "$how: the chest's animation ends and the timeout fires"
    # Between the lifted lid and the box the treasure fades in: a heap of coins with a red and a
    # blue gem on top.
    # shellcheck disable=SC2086
    check "$how: the open chest shows the treasure's red gem" wait_until 30 pixel_near $treasure_red 200 50 45
    # shellcheck disable=SC2086
    check "$how: the open chest shows the treasure's blue gem" wait_until 30 pixel_near $treasure_blue 60 110 210
    import -window root "$work/chest_$how.png" 2>/dev/null

    # shellcheck disable=SC2086
    click_design $picture_at
    logged "$log" "loc_hall_closeup: running" "$how: the picture opens its close-up"
    wait_shown loc_hall_closeup || fail "$how: the close-up never finished its show"
    import -window root "$work/closeup_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_design $latch_at
    logged "$log" "loc_hall_closeup: note shown" "$how: the close-up takes the clicks while it is open"
    game_frames 2
    # shellcheck disable=SC2086
    click_design $outside_at
    logged "$log" "loc_hall_closeup: closed" "$how: a press outside the close-up closes it"
    wait_until 60 window_hidden loc_hall_closeup || fail "$how: the close-up never went away"
    wait_shown loc_hall || fail "$how: the hall did not come back after the close-up"

    # shellcheck disable=SC2086
    click_design $door_at
    logged "$log" "loc_yard: running" "$how: the door leads to the yard"
    logged "$log" "loc_hall: stopped" "$how: the hall stops once the yard is there"
    VELMOR_QUERY_WAIT=120 game_query --wait-for loc_yard.well >>"$out" || probed=1
    wait_shown loc_yard || fail "$how: the yard never finished its show"
    import -window root "$work/yard_$how.png" 2>/dev/null
    # shellcheck disable=SC2086
    click_design $gate_at
    if wait_text "$log" "loc_hall: running, chest open, key visible 0" 20; then
        ok "$how: back in the hall, its state is the one the visit left"
    else
        fail "$how: the hall did not come back as it was left"
    fi
    check "$how: the hall's set-up ran only on the first visit" test "$(grep -c 'loc_hall: loaded' "$log")" = 1

    VELMOR_QUERY_WAIT=120 game_query --wait-for loc_hall.key --wait-gone loc_yard.well --describe loc_hall.key \
        --describe loc_hall.gold --describe loc_hall.chest >>"$out" || probed=1
    check "$how: probe finished cleanly" test "$probed" = 0
    check "$how: the test client shows the key gone" test "$(probe_field "$out" loc_hall.key visible)" = false
    check "$how: the test client shows the gold shown" test "$(probe_field "$out" loc_hall.gold visible)" = true
    check "$how: the test client shows the chest still there" test "$(probe_field "$out" loc_hall.chest visible)" = true
    keep_if_failed "$work/"*_"$how".png "$out" "$log"
    end_game_cleanly "$how"_locations "$folder"

    # A place that does not exist: logged, and the game goes on (back to the main menu).
    start_game "$folder" -location loc_nowhere
    logged "$log" "Location: loc_nowhere not found" "$how: a missing location is logged"
    logged "$log" "Game: back to the main menu" "$how: the game goes back to the main menu"
    game_sleep 0.5
    check "$how: the game is still running" kill -0 "$game_pid"
    xdotool key --window "$window_id" alt+F4 2>/dev/null
    wait_exit "$game_pid"
    check "$how: a missing location still ends with code 0" test "$exit_code" = 0
    check "$how: the menu greets the player, not the test entries' own profile" \
        bash -c "grep -F 'Main menu: greeting' '$log' | grep -qvF 'moonfox'"

    # A minigame that does not exist: logged, and the game goes back to the main menu.
    start_game "$folder" -minigame nosuch
    logged "$log" "Game: no minigame 'nosuch'" "$how: a missing minigame is logged"
    logged "$log" "Game: back to the main menu" "$how: the game goes back to the main menu from it"
    xdotool key --window "$window_id" alt+F4 2>/dev/null
    wait_exit "$game_pid"
    check "$how: a missing minigame still ends with code 0" test "$exit_code" = 0

    # The hall at the design size, in a 1024 x 768 window. The other half starts with no config.xml
    # again, full screen.
    windowed_config
    if start_in_location "$how" "$folder" loc_hall "the hall in a window"; then
        wait_shown loc_hall || fail "$how: the hall in a window never finished its show"
        maze_label_reads "$how" window "in a 1024x768 window"
        stop_game "$how: the hall in a window ends with code 0"
    fi
    rm -f "$config"
}

play_from_folders_and_packs play_locations
