#!/usr/bin/env bash
# The sample movie ("velmor -movie intro": the game's movie window) under Xvfb with the dummy audio driver,
# from the content folders and from the packs: mid-movie the picture fills the window (its still
# upper half matches a reference, the lower corners show their colours) with the first subtitle, a
# click on the skip button before 3 s changes nothing, and a click after 3 s stops the movie.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

skip_x=932
skip_y=724

# pixel_near X Y R G B: the window's pixel at X Y is within 40 of R G B in every channel.
pixel_near() {
    local rgb
    rgb=$(import -window "$window_id" -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')
    read -r r g b <<<"$rgb"
    [ -n "${b:-}" ] && [ $((r > $3 ? r - $3 : $3 - r)) -le 40 ] && [ $((g > $4 ? g - $4 : $4 - g)) -le 40 ] &&
        [ $((b > $5 ? b - $5 : $5 - b)) -le 40 ]
}

# square_ms PNG: the movie time in ms that the moving square's place in screen row 576 stands for
# (4 picture pixels a frame at 25 frames a second, 3.2 screen pixels a picture pixel; it wraps every
# 2.8 s); empty when no square shows.
square_ms() {
    convert "$1[1024x1+0+576]" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk '$1 > 235 && $2 > 235 && $3 > 235 { printf "%d\n", (NR - 1) / 3.2 / 4 * 40; exit }'
}

# play_movie HOW FOLDER
play_movie() {
    local how=$1 folder=$2
    start_game "$folder" -movie intro
    game_started "$how" "$folder/log.txt" || return
    local shown_at
    shown_at=$(date +%s%N)
    # Early in the movie: a click where the skip button will show is ignored.
    sleep 0.8
    xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
    sleep 0.8
    xdotool mousemove --window "$window_id" 1010 10
    sleep 0.2
    local mid_at
    mid_at=$(date +%s%N)
    import -window "$window_id" "$work/mid.png" 2>/dev/null
    local reference="$references/movie_top.png" whole
    whole=$(compare -metric AE -fuzz 8% "$work/mid.png[1024x500+0+0]" "$reference" null: 2>&1 | cut -d' ' -f1)
    if [ -n "$whole" ] && [ "${whole%.*}" -le 5000 ] 2>/dev/null; then
        ok "$how: the upper half of the movie matches the reference ($whole pixels differ)"
    else
        fail "$how: the upper half differs from the reference in '$whole' pixels"
        cp "$work/mid.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_movie_${how}_mid.png" 2>/dev/null
    fi
    # About a second later the square has moved by as much movie time: picture and soundtrack (whose
    # playback the picture follows) run at their real pace.
    local first second later
    sleep 0.6
    later=$(date +%s%N)
    import -window "$window_id" "$work/later.png" 2>/dev/null
    first=$(square_ms "$work/mid.png")
    second=$(square_ms "$work/later.png")
    if [ -n "$first" ] && [ -n "$second" ]; then
        local moved=$(((second - first + 2800) % 2800)) waited=$(((later - mid_at) / 1000000))
        check "$how: the movie ran ${moved} ms in ${waited} ms" test $((moved * 100 / waited)) -ge 88 -a \
            $((moved * 100 / waited)) -le 125
    else
        fail "$how: the moving square was not found ('$first', '$second')"
    fi
    check "$how: the picture reaches the lower left corner (blue)" pixel_near 4 764 40 60 210
    check "$how: the picture reaches the lower right corner (yellow)" pixel_near 1019 764 230 220 40
    check "$how: the movie still plays after the early click (red upper left)" pixel_near 256 192 220 30 30
    # The first subtitle (0.5 s to 2.5 s) is drawn in white across the middle of the lower band.
    local white
    white=$(convert "$work/mid.png[600x40+212+663]" -fuzz 20% -fill black +opaque white -format '%[fx:mean*w*h]' info: 2>/dev/null)
    check "$how: the first subtitle is shown (${white%.*} white pixels)" test "${white%.*}" -gt 200 2>/dev/null

    # After 3 s the skip button works: the picture goes, well before the 6 s movie would end.
    local stopped=no elapsed
    for _ in 1 2 3 4 5 6; do
        xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
        sleep 0.3
        if pixel_near 256 192 0 0 0; then
            stopped=yes
            break
        fi
    done
    elapsed=$((($(date +%s%N) - shown_at) / 1000000))
    check "$how: a click on skip after 3 s stops the movie (${elapsed} ms after the window showed)" \
        test "$stopped" = yes -a "$elapsed" -lt 5500
    check "$how: the log reports no damaged movie" bash -c "! grep -q 'is damaged' '$folder/log.txt'"
    end_game_cleanly "$how" "$folder"
}

play_from_folders_and_packs play_movie
