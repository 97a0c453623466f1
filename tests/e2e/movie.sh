#!/usr/bin/env bash
# The sample movie ("velmor -movie intro": the game's movie window) under Xvfb with the dummy audio driver,
# from the content folders and from the packs: mid-movie the picture fills the window (its still
# upper half matches a reference, the lower corners show their colours) with the first subtitle, a
# click on the skip button before 3 s changes nothing, and a click after 3 s stops the movie. Times
# are the movie's and the game's own clocks, read through the test client.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

skip_x=932
skip_y=724
# The movie window's player in the scene tree.
player=movie_player.player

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

# movie_clock: "MOVIE_MS GAME_MS" of one frame: the movie's own time and the game's clock, both as the
# game reports them in the same frame; false when the movie player is not there.
movie_clock() {
    game_query --clock --describe "$player" | awk -F= '
        $1 == "game_time" { g = $2 } $1 == "movie_time" && m == "" { m = $2 }
        END { if (g == "" || m == "") exit 1; printf "%d %d\n", m * 1000, g * 1000 }'
}

# movie_past MS: the movie's time has reached MS milliseconds (sets movie_ms and game_ms).
movie_past() {
    read -r movie_ms game_ms <<<"$(movie_clock)"
    [ -n "${game_ms:-}" ] && [ "$movie_ms" -ge "$1" ]
}

# movie_drawn: a screenshot $work/mid.png shows the movie's moving square.
movie_drawn() {
    import -window "$window_id" "$work/mid.png" 2>/dev/null
    [ -n "$(square_ms "$work/mid.png")" ]
}

# play_movie HOW FOLDER
play_movie() {
    local how=$1 folder=$2
    start_game "$folder" -movie intro
    game_started "$how" "$folder/log.txt" || return
    # Early in the movie: a click where the skip button will show is ignored. It goes at once, and
    # the middle screenshot right after it; the movie's own clock, read next, tells that the click
    # came before the button's 3 s and, with the moving square, which movie time the screenshot
    # caught (the square's place repeats every 2.8 s).
    # The click waits until the movie's clock is into its first subtitle (from 0.5 s).
    wait_until 30 movie_past 800 || fail "$how: the movie's clock never reached 0.8 s"
    xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
    xdotool mousemove --window "$window_id" 1010 10
    wait_until 30 movie_drawn || fail "$how: the movie's picture never showed"
    local early_ms game0 movie1 game1 square frame_ms=-1
    read -r early_ms game0 <<<"$(movie_clock)"
    square=$(square_ms "$work/mid.png")
    [ -n "$square" ] && [ -n "${early_ms:-}" ] && frame_ms=$((early_ms - (early_ms - square + 2800 * 3) % 2800))
    # The game took the click in the frame the screenshot shows or in one just before it (the click
    # was queued first), or at the latest before the clock was read.
    check "$how: the early click came before the skip button's 3 s (the frame after it at $frame_ms ms, the clock read at ${early_ms:-?} ms)" \
        test "${early_ms:-9999}" -lt 3000 -o "$frame_ms" -ge 0 -a "$frame_ms" -lt 2500
    local reference="$references/movie_top.png" whole
    whole=$(compare -metric AE -fuzz 8% "$work/mid.png[1024x500+0+0]" "$reference" null: 2>&1 | cut -d' ' -f1)
    if [ -n "$whole" ] && [ "${whole%.*}" -le 5000 ] 2>/dev/null; then
        ok "$how: the upper half of the movie matches the reference ($whole pixels differ)"
    else
        fail "$how: the upper half differs from the reference in '$whole' pixels"
        cp "$work/mid.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_movie_${how}_mid.png" 2>/dev/null
    fi
    check "$how: the picture caught the first subtitle's time (${frame_ms} ms of the movie)" \
        test "$frame_ms" -ge 700 -a "$frame_ms" -le 2300
    # Picture and soundtrack (whose playback the picture follows) keep the game's pace: between two
    # readings the movie has run as long as the game's clock.
    read -r movie1 game1 <<<"$(movie_clock)"
    local moved=$((${movie1:-0} - ${early_ms:-0})) waited=$((${game1:-0} - ${game0:-0}))
    check "$how: the movie ran ${moved} ms in ${waited} ms of the game's clock" test "$waited" -gt 200 -a \
        $((moved * 100 / (waited > 0 ? waited : 1))) -ge 88 -a $((moved * 100 / (waited > 0 ? waited : 1))) -le 125
    check "$how: the picture reaches the lower left corner (blue)" pixel_near 4 764 40 60 210
    check "$how: the picture reaches the lower right corner (yellow)" pixel_near 1019 764 230 220 40
    check "$how: the movie still plays after the early click (red upper left)" pixel_near 256 192 220 30 30
    # The first subtitle (0.5 s to 2.5 s) is drawn in white across the middle of the lower band.
    local white
    white=$(convert "$work/mid.png[600x40+212+663]" -fuzz 20% -fill black +opaque white -format '%[fx:mean*w*h]' info: 2>/dev/null)
    check "$how: the first subtitle is shown (${white%.*} white pixels)" test "${white%.*}" -gt 200 2>/dev/null

    # Once the movie's clock has passed 3 s the skip button works: the movie ends, well before its
    # 6 s would.
    movie_ms=${movie1:-0}
    [ "$movie_ms" -ge 3200 ] || wait_until 60 movie_past 3200 || fail "$how: the movie's clock never reached 3.2 s"
    local clicked_ms=$movie_ms stopped=no
    for _ in 1 2 3; do
        xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
        if wait_text "$folder/log.txt" "Movie: skip" 10; then
            stopped=yes
            break
        fi
    done
    check "$how: a click on skip after 3 s stops the movie before its end (clicked at movie time ${clicked_ms} ms)" \
        test "$stopped" = yes
    wait_until 30 pixel_near 256 192 0 0 0 || fail "$how: the movie's picture stayed after the skip"
    check "$how: the log reports no damaged movie" bash -c "! grep -q 'is damaged' '$folder/log.txt'"
    end_game_cleanly "$how" "$folder"
}

play_from_folders_and_packs play_movie
