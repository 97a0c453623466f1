#!/usr/bin/env bash
# Achievements and collectibles as a player meets them: "-script collectibles_demo" opens the yard
# and finds four skulls and, with the first, earns "skull_finder". Its popup comes up; a click on it
# opens the achievements screen with that entry earned and the count; its History shows the story
# piece that the award unlocked, which blossoms once read; Back leaves both. A skull popup's
# "Skulls room" button opens the room: found skulls in their slots, missing ones dark, the count, a
# hover popup on a slot and a found skull's page; Back returns to the yard.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config

# bright NAME X Y: the pixel is light (its channels add up to more than 330).
bright() {
    local rgb r g b
    rgb=$(shot_pixel "$1" "$2" "$3") || return 1
    read -r r g b <<<"$rgb"
    [ -n "$b" ] && [ $((r + g + b)) -gt 330 ]
}

# Design points (origin top left): the achievement popup, the skull popup's button, the screen's
# earned entry and its Back, the skulls room's slots and its Back.
achievement_popup_at="760 168"
skulls_button_at="340 196"
finder_icon_at="262 464"
locked_icon_at="262 254"
back_at="824 678"
slot_1_at="152 208"
slot_3_at="332 208"
page_back_at="512 554"
history_at="200 678"
flower_at="300 208"

# screen_opened, room_opened: the achievements screen, the skulls room is on the scene.
screen_opened() { [ -n "$(object_path achivements)" ]; }
room_opened() { [ -n "$(object_path skulls_room)" ]; }

play_achievements() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    start_game "$folder" -script collectibles_demo
    game_started "$how" "$log" || return
    logged "$log" "achivements: skull_finder earned, 1 in all" "$how: the first skull earns an achievement"
    # The popups stay for 5 s of the game's clock only, and on a loaded machine each question to
    # the game or look at a screenshot can take a second: once they have faded in (0.4 s) one
    # screenshot is taken and the click follows at once; the screenshot is looked at afterwards.
    game_sleep 0.6
    shot "popup_$how"
    # shellcheck disable=SC2086
    click_design $achievement_popup_at
    check "$how: the achievement popup shows over the yard" shot_near "popup_$how" 960 215 41 31 71
    check "$how: the skull popup shows beside it" shot_near "popup_$how" 60 215 64 43 25

    wait_until 30 screen_opened
    wait_shown achivements 30
    game_sleep 1
    shot "screen_$how"
    check "$how: a click on the popup opens the achievements screen" shot_near "screen_$how" 60 700 31 23 51
    check "$how: the screen fills the window" test "$(shot_colours "screen_$how")" -ge 3
    # shellcheck disable=SC2086
    check "$how: the earned achievement shows its image" bright "screen_$how" $finder_icon_at
    # shellcheck disable=SC2086
    check "$how: a locked achievement shows its medal in greys" shot_near "screen_$how" $locked_icon_at 120 120 132
    # The history: the unlocked piece is a bud; its click opens the text and it blossoms.
    # shellcheck disable=SC2086
    click_design $history_at
    game_sleep 1
    shot "history_$how"
    check "$how: History opens the bush over the screen" shot_near "history_$how" 60 700 20 36 26
    # shellcheck disable=SC2086
    click_design $flower_at
    game_sleep 1
    shot "piece_$how"
    check "$how: a flower's click opens its story piece" bright "piece_$how" 700 300
    # shellcheck disable=SC2086
    click_design $page_back_at
    game_sleep 1
    shot "blossom_$how"
    check "$how: the piece read, its flower blossoms" shot_near "blossom_$how" $flower_at 255 140 191
    # shellcheck disable=SC2086
    click_design $back_at
    game_sleep 1
    # shellcheck disable=SC2086
    click_design $back_at
    game_sleep 1
    shot "back_$how"
    check "$how: Back leaves the screen for the yard" shot_near "back_$how" 512 400 76 114 63

    # The skull popups come one after another: the one up now opens the room. A click while one
    # hands over to the next is not taken: it is sent again until the game reports the room.
    local attempt
    for attempt in 1 2 3 4; do
        # shellcheck disable=SC2086
        click_design $skulls_button_at
        wait_until 10 room_opened && break
        echo "the skull popup's click $attempt opened no room"
    done
    wait_shown skulls_room 30
    game_sleep 1.5
    shot "room_$how"
    check "$how: the skulls room opens" shot_near "room_$how" 60 700 33 25 20
    # shellcheck disable=SC2086
    check "$how: a found skull fills its slot (glowing as new)" bright "room_$how" $slot_1_at
    # shellcheck disable=SC2086
    check "$how: a missing skull shows its shadow" shot_near "room_$how" $slot_3_at 51 43 38
    # Pointing at a missing skull opens its popup beside the pointer.
    xdotool mousemove --window "$window_id" 0 0 2>/dev/null
    game_sleep 0.3
    # shellcheck disable=SC2086
    move_design $slot_3_at
    game_sleep 1
    shot "hover_$how"
    check "$how: pointing at a slot opens the skull's popup" shot_near "hover_$how" 400 240 30 40 36
    # A found skull's click opens its page; the page's Back returns to the room.
    # shellcheck disable=SC2086
    click_design $slot_1_at
    game_sleep 1
    shot "page_$how"
    check "$how: a found skull's click opens its page" bright "page_$how" 700 300
    # shellcheck disable=SC2086
    click_design $page_back_at
    game_sleep 1
    shot "room_again_$how"
    # shellcheck disable=SC2086
    check "$how: the page's Back returns to the room" shot_near "room_again_$how" $slot_3_at 51 43 38
    # shellcheck disable=SC2086
    click_design $back_at
    game_sleep 1.2
    shot "out_$how"
    check "$how: Back leaves the room for the yard" shot_near "out_$how" 512 400 76 114 63

    keep_if_failed "$work/"*_"$how".png "$log"
    end_game_cleanly "$how"_achievements "$folder"
}

play_from_folders_and_packs play_achievements
