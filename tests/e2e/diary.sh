#!/usr/bin/env bash
# The book screens as a player meets them: "-location loc_hall", where the panel's map button first
# shows its tooltip and opens the travel map with the hall to press and the yard still new (not yet
# visited, so it cannot be pressed): the two look different, the hall, where the player is, is
# outlined, and the tooltip has gone with the panel under the map. Then through the door to the
# yard (the two locations' scripts have put four diary pages and both places on the travel map); the
# panel's diary button opens the diary at its first spread, the arrow turns to the second, the
# diary's map button opens the travel map, and pressing the hall there travels back to the hall and
# closes the map and the diary. The panel's guide button opens the guide at its chapter list, the
# first chapter shows its page with a picture, a click zooms the picture and the next click zooms it
# out. Each of the three covers the location's title at the top of the screen.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work

if [ ! -d "$content/game_pack" ]; then
    echo "skip: no assembled content in $content"
    exit 0
fi

# root_shot NAME: a screenshot of the display as $work/NAME.png.
root_shot() {
    import -window root "$work/$1.png" 2>/dev/null
}

# display_point X Y: "x,y", the point of the display where the design point (X, Y), origin top left,
# lies, through the window's place on the display as click_design maps it.
display_point() {
    local geometry width height left top
    geometry=$(xdotool getwindowgeometry "$window_id" 2>/dev/null)
    read -r width height <<<"$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$geometry")"
    read -r left top <<<"$(xwininfo -id "$window_id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')"
    awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" -v l="$left" -v t="$top" 'BEGIN {
        s = w / 1024; if (h / 768 < s) s = h / 768
        printf "%d,%d", l + (w - 1024 * s) / 2 + x * s, t + (h - 768 * s) / 2 + y * s }'
}

# colour_at NAME X Y: the colour ("r g b" in 0..255) of the design point (X, Y) in screenshot NAME.
colour_at() {
    local point
    point=$(display_point "$2" "$3")
    convert "$work/$1.png" -format "%[fx:int(255*p{$point}.r)] %[fx:int(255*p{$point}.g)] %[fx:int(255*p{$point}.b)]" info: 2>/dev/null
}

# brightest_in NAME X0 Y0 X1 Y1: the largest channel value (0..255) in the design rectangle of
# screenshot NAME.
brightest_in() {
    local a b
    a=$(display_point "$2" "$3")
    b=$(display_point "$4" "$5")
    convert "$work/$1.png" -crop "$((${b%,*} - ${a%,*}))x$((${b#*,} - ${a#*,}))+${a%,*}+${a#*,}" +repage \
        -format "%[fx:int(255*maxima)]" info: 2>/dev/null
}

# Design points (1024 x 768, origin top left): the panel's map button and, on the map, a spot of
# each place's plate below its name, of the outline above its plate and of the new place's badge
# (beside its question mark), and the area of the map button's tooltip left of the pointer.
map_panel_at="840 713"
hall_plate_at="300 436"
yard_plate_at="724 436"
hall_outline_at="300 346"
yard_outline_at="724 346"
yard_badge_at="791 358"
hall_badge_at="367 358"
tooltip_area="640 692 820 716"
door_at="940 478"
diary_button_at="950 738"
next_at="904 620"
map_button_at="512 620"
hall_place_at="300 398"
yard_place_at="724 398"
guide_button_at="64 23"
first_chapter_at="512 228"
picture_at="512 318"
close_at="890 23"
left_page_at="282 338"
valley_at="512 600"
# The middle of a location's title, which the book screens cover.
title_at="512 48"

folder="$work/game"
log="$folder/log.txt"
cp -r "$content" "$folder"
windowed_config
start_game "$folder" -location loc_hall
if [ -z "$window_id" ]; then
    window_missing "diary" "$log"
    finish
    exit
fi
logged "$log" "loc_hall: running" "the game starts in the hall"
game_sleep 0.5

# The panel's map button in the hall, before the yard has been visited. With the pointer on it its
# tooltip shows; the click opens the map at once, well within the tooltip's own 2.5 s, and the map
# that covers the panel takes the tooltip away.
# shellcheck disable=SC2086
move_design $map_panel_at
check "the panel's map button shows its tooltip" wait_until 30 window_shown text_frame
# shellcheck disable=SC2086
click_design $map_panel_at
logged "$log" "Map: 1 place(s) to press, 1 to reveal" "the panel's map button opens the map with the yard still new"
check "the map is on the scene" wait_object games_panel.map.places 30
game_frames 3
root_shot map_opened
check "the tooltip goes as the map opens over its button" test -z "$(object_path text_frame)"
brightest=$(brightest_in map_opened $tooltip_area)
check "where the tooltip was, the panel lies dark under the map (brightest $brightest)" test "${brightest:-255}" -le 90
# At rest, the hall (a place to press, and the one the player is in) keeps its plate's brown inside
# a gold outline; the yard, new and not to be pressed, is greyed and wears the blue "?" badge.
check "the map comes to rest" shot_settled map_places
# map_place_is WHAT X Y R G B TOLERANCE: the resting map shows about colour R G B at (X, Y).
map_place_is() {
    local colour
    colour=$(shot_pixel map_places "$2" "$3")
    check "$1 ($colour)" rgb_near "$colour" "$4" "$5" "$6" "$7"
}
# shellcheck disable=SC2086
{
    map_place_is "the hall keeps its brown" $hall_plate_at 140 84 46 24
    map_place_is "the yard is greyed, no longer green" $yard_plate_at 96 107 94 24
    map_place_is "the hall, where the player is, is outlined in gold" $hall_outline_at 255 219 76 30
    map_place_is "the yard has no outline: the valley shows beside it" $yard_outline_at 153 173 112 24
    map_place_is "the yard wears the blue badge" $yard_badge_at 63 105 222 40
    map_place_is "the hall wears none" $hall_badge_at 140 84 46 24
}
# shellcheck disable=SC2086
click_design $close_at
check "the map's close button closes it" wait_object_gone games_panel.map.places 30

# shellcheck disable=SC2086
click_design $door_at
logged "$log" "loc_yard: running" "the door leads to the yard"
game_sleep 1

# shellcheck disable=SC2086
click_design $diary_button_at
logged "$log" "Diary: opened at spread 1 of 2" "the panel's diary button opens the diary at its first spread"
game_sleep 0.8
root_shot diary_first
colour=$(colour_at diary_first $left_page_at)
check "the first spread shows the warm paper ($colour)" rgb_near "$colour" 245 229 193 24
colour=$(colour_at diary_first $title_at)
check "the book covers the location's title ($colour)" rgb_near "$colour" 92 56 31 24

# shellcheck disable=SC2086
click_design $next_at
logged "$log" "Diary: turned to spread 2" "the arrow turns to the second spread"
game_sleep 0.8
root_shot diary_second
colour=$(colour_at diary_second $left_page_at)
check "the second spread shows the cool paper ($colour)" rgb_near "$colour" 219 229 239 24

# shellcheck disable=SC2086
click_design $map_button_at
logged "$log" "Map: 2 place(s) to press" "the diary's map button opens the travel map with both places"
game_sleep 1
root_shot map
colour=$(colour_at map $valley_at)
check "the map shows the valley ($colour)" rgb_near "$colour" 153 173 112 24
colour=$(colour_at map $title_at)
check "the map covers the top of the screen ($colour)" rgb_near "$colour" 153 173 112 24
# Beside the sheet the screen is dark: the guide button's edge left of the sheet is no longer seen.
colour=$(colour_at map 24 23)
check "nothing under the map shows beside its sheet ($colour)" rgb_near "$colour" 0 0 0 30
# The first press gives the place the focus, the next one asks the map script.
# shellcheck disable=SC2086
click_design $hall_place_at
game_sleep 0.4
# shellcheck disable=SC2086
click_design $hall_place_at
logged "$log" "map: travel to loc_hall" "pressing the hall asks the map script, which travels"
logged "$log" "Diary: closed" "the diary closes after the map"
logged "$log" "loc_hall: running" "the player is back in the hall"
game_sleep 1.5

# shellcheck disable=SC2086
click_design $guide_button_at
logged "$log" "Guide: the chapter list" "the panel's guide button opens the guide at its chapter list"
check "the guide is built from its scene \"guide\"" bash -c "! grep -qF 'Scene description guide not found' '$log'"
game_sleep 0.5
root_shot guide_list
colour=$(colour_at guide_list $title_at)
check "the guide covers the location's title ($colour)" rgb_near "$colour" 36 46 71 24
# shellcheck disable=SC2086
click_design $first_chapter_at
logged "$log" "Guide: page 1 of 3" "the first chapter opens its first page"
game_sleep 0.5
root_shot guide_page
# shellcheck disable=SC2086
click_design $picture_at
logged "$log" "Guide: picture 1 zoomed" "a click on the picture zooms it"
game_sleep 0.8
root_shot guide_zoom
colour=$(colour_at guide_zoom 512 320)
check "the zoomed picture shows the hall ($colour)" rgb_near "$colour" 90 60 40 24
# shellcheck disable=SC2086
click_design $picture_at
logged "$log" "Guide: zoomed out" "the next click zooms the picture out"
game_sleep 0.6
# shellcheck disable=SC2086
click_design $close_at
game_sleep 0.6

# The panel's map in the hall: the yard's plate pressed and held until the yard runs. The map
# travels on the press; the release, made in the yard over its sea chart, is no click there.
maps=$(count_text "$log" "Map: 2 place(s) to press")
# shellcheck disable=SC2086
click_design $map_panel_at
check "the panel's map button opens the map again" wait_count "$log" "Map: 2 place(s) to press" $((maps + 1)) 60
check "the map comes to rest" shot_settled map_again
# shellcheck disable=SC2086
move_design $yard_place_at
game_frames 2
yard_runs=$(count_text "$log" "loc_yard: running")
yard_clicks=$(count_text "$log" "loc_yard: clicked")
xdotool mousedown 1 2>/dev/null
check "the yard's plate, pressed and held, travels to the yard" wait_count "$log" "loc_yard: running" $((yard_runs + 1)) 60
xdotool mouseup 1 2>/dev/null
game_frames 3
check "the release in the yard clicks nothing there" test "$(count_text "$log" "loc_yard: clicked")" = "$yard_clicks"
check "the island minigame under the pointer does not start" bash -c "! grep -qF 'mgame_l04 started' '$log'"

end_game_cleanly "diary" "$folder"
finish
