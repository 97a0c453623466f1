#!/usr/bin/env bash
# The panel's Diary button and a talk that holds the player, from the content folders and from the
# packs. "-script dialog_demo" plays the keeper's greeting in the hall, a talk that holds the room:
# the game panel goes away while it runs, so a click where the Diary button sits opens no diary under
# the speakers' portraits and clouds; it only moves the talk on, as a click anywhere in the room does.
# Once the greeting has ended the panel is back, and the same button opens the diary with no talk
# left on screen.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
log_wait=40

# Design points (1024 x 768, origin top left): the panel's Diary button, a spot of the panel's bar
# left of the inventory strip, and a spot of the hall's top with nothing to click.
diary_button_at="950 738"
bar_at="190 740"
quiet_spot="512 30"

# panel_state STATE: the game panel reports the window state STATE.
panel_state() {
    local path
    path=$(object_path games_panel)
    [ -n "$path" ] && [ "$(object_field "$path" window_state)" = "$1" ]
}

# colours_apart "R G B" "R G B": both colours were read and they lie clearly apart (more than about 35
# in distance).
colours_apart() {
    local r1 g1 b1 r2 g2 b2
    read -r r1 g1 b1 <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    [ -n "${b1:-}" ] && [ -n "${b2:-}" ] || return 1
    [ $(((r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2))) -gt 1200 ]
}

# diary_window: the path of the diary window in the game's scene tree ("" when none); the panel's
# button of the same name is not it.
diary_window() {
    game_query --tree | awk '
        /^velmor_probe:/ { next }
        { match($0, /^ */); depth = RLENGTH / 2; id = substr($0, RLENGTH + 1); part[depth] = id
          if (id == "diary" && depth > 0 && part[depth - 1] != "games_panel") {
              p = part[1]; for (i = 2; i <= depth; i++) p = p "." part[i]; print p; exit } }'
}

# diary_shown: the diary window has finished its show.
diary_shown() {
    local path
    path=$(diary_window)
    [ -n "$path" ] && [ "$(object_field "$path" window_state)" = shown ]
}

# no_speaker: neither speaker window of the greeting is in the scene tree.
no_speaker() { [ -z "$(object_path dialog_window_hero)" ] && [ -z "$(object_path dialog_window_keeper)" ]; }

play() {
    local how=$1 folder=$2
    log="$folder/log.txt"
    start_game "$folder" -script dialog_demo
    game_started "$how" "$log" || return
    logged "$log" "[DLGMGR] : dialog loc_hall.greeting begins" "$how: the greeting begins in the hall"
    logged "$log" 'dialog_window_hero says "Good evening!' "$how: its first line shows"
    check "$how: the panel goes away for the greeting" wait_until 30 panel_state hidden
    game_sleep 1
    shot "greeting_$how"
    check "$how: the hero's portrait is on screen" shot_near "greeting_$how" 100 300 179 217 255
    local bar
    # shellcheck disable=SC2086
    bar=$(shot_pixel "greeting_$how" $bar_at)

    # The player clicks where the Diary button was: the talk moves on, no diary opens.
    # shellcheck disable=SC2086
    click_design $diary_button_at
    logged "$log" 'dialog_window_keeper says "It is.' "$how: the click moves the talk on"
    game_sleep 0.5
    check "$how: no diary opened during the greeting" test "$(count_text "$log" "Diary: opened")" = 0
    check "$how: no diary window in the scene" test -z "$(diary_window)"
    check "$how: the panel stays away for the rest of the greeting" panel_state hidden

    # The rest of the greeting, then the panel comes back and its Diary button opens the diary.
    # shellcheck disable=SC2086
    answer_greeting "$log" $quiet_spot
    check "$how: the greeting ends" greeting_over "$log"
    check "$how: the panel is back after the greeting" wait_shown games_panel 30
    check "$how: the speakers' windows have gone" wait_until 30 no_speaker
    game_sleep 0.3
    shot "panel_$how"
    local back
    # shellcheck disable=SC2086
    back=$(shot_pixel "panel_$how" $bar_at)
    check "$how: the panel's bar is back where the hall showed during the talk ($bar, now $back)" \
        colours_apart "$bar" "$back"
    # shellcheck disable=SC2086
    click_until_logged $diary_button_at "Diary: opened"
    check "$how: the Diary button opens the diary once the talk is over" test "$(count_text "$log" "Diary: opened")" = 1
    check "$how: the diary is shown" wait_until 30 diary_shown
    check "$how: no talk is on screen over the diary" no_speaker
    game_sleep 0.5
    shot "diary_$how"
    check "$how: the diary's left page is on screen" shot_near "diary_$how" 282 338 245 229 193
    check "$how: its right page too, where the keeper's portrait stood" shot_near "diary_$how" 874 390 245 229 193
    stop_game "$how: the game ends with code 0"
    keep_if_failed "$log" "$work/greeting_$how.png" "$work/diary_$how.png"
}

play_from_folders_and_packs play
