#!/usr/bin/env bash
# The hint button shows its charge, from the content folders and from the packs. "-script
# hint_charge_demo" opens the yard with the button a third charged; the charge time (60 s on a new
# game) fills it. The button is photographed at a third, again a quarter of the charge later, and
# once it reports itself charged (its rays alight): the three pictures differ where the button is.
# The gauge in the tile's groove is empty at the height of half a charge at first, orange there
# later and gold when charged; the bulb grows brighter from one picture to the next.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config

# The button (90 x 90 round the design point (70, 713)) and, in its groove, a point of the gauge
# at about half its height.
button="90x90+25+668"
gauge_point="100 718"
bulb_point="62 703"

# crop NAME: the button's part of the screenshot $work/NAME.png, as the game draws it at 1024 x 768.
crop() {
    convert "$work/$1.png" -resize 1024x768 -crop "$button" +repage "$work/$1_button.png" 2>/dev/null
}

# differ A B: how many pixels of the button differ by more than 8% between the shots A and B.
differ() {
    compare -metric AE -fuzz 8% "$work/$1_button.png" "$work/$2_button.png" null: 2>&1 | cut -d' ' -f1
}

# brightness NAME X Y: the sum of the red, green and blue of the shot's design point.
brightness() {
    local r g b
    read -r r g b <<<"$(shot_pixel "$1" "$2" "$3")"
    echo $((${r:-0} + ${g:-0} + ${b:-0}))
}

# rays_alight: the button's rays are fully lit (the colour's alpha is 1): it is charged.
rays_alight() {
    local path colour
    path=$(object_path rays)
    [ -n "$path" ] || return 1
    colour=$(object_field "$path" geometry_color)
    awk -v a="$(echo "$colour" | awk '{ print $4 }')" 'BEGIN { exit !(a + 0 >= 0.99) }'
}

play_charge() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    start_game "$folder" -script hint_charge_demo
    game_started "$how" "$log" || return
    wait_text "$log" "debug: hint a third charged" 60 || fail "$how: the yard did not open with the hint a third charged"
    wait_shown loc_yard || fail "$how: the yard never finished its show"
    game_frames 3
    shot "third_$how"
    game_sleep 15
    shot "later_$how"
    if wait_until 120 rays_alight; then
        ok "$how: the button charges and lights its rays"
    else
        fail "$how: the button never showed itself charged"
    fi
    # The rays swell in for half a second.
    game_sleep 0.6
    shot "charged_$how"

    local name
    for name in third later charged; do crop "${name}_$how"; done
    local first second third
    first=$(differ "third_$how" "later_$how")
    second=$(differ "later_$how" "charged_$how")
    third=$(differ "third_$how" "charged_$how")
    check "$how: the button at a third and later differ ($first pixels)" test "${first%.*}" -ge 40
    check "$how: the button later and charged differ ($second pixels)" test "${second%.*}" -ge 200
    check "$how: the button at a third and charged differ ($third pixels)" test "${third%.*}" -ge 200

    # shellcheck disable=SC2086
    {
        check "$how: at a third the gauge is still empty at half height" shot_near "third_$how" $gauge_point 16 24 40
        check "$how: later the gauge is orange there" shot_near "later_$how" $gauge_point 238 160 40
        check "$how: charged it is gold" shot_near "charged_$how" $gauge_point 255 240 150
    }
    local dim mid lit
    # shellcheck disable=SC2086
    {
        dim=$(brightness "third_$how" $bulb_point)
        mid=$(brightness "later_$how" $bulb_point)
        lit=$(brightness "charged_$how" $bulb_point)
    }
    check "$how: the bulb brightens as the button charges ($dim, $mid, $lit)" test "$dim" -lt "$mid" -a "$mid" -lt "$lit"
    stop_game "$how: the game ends with code 0"
    keep_if_failed "$log" "$work/third_$how.png" "$work/later_$how.png" "$work/charged_$how.png"
}

play_from_folders_and_packs play_charge
