#!/usr/bin/env bash
# The sample movie ("velmor -movie intro": the game's movie window) under Xvfb with the dummy audio driver,
# from the content folders and from the packs: mid-movie the picture fills the window (its still
# upper half matches a reference, the lower corners show their colours, its edge rows and columns
# their own and not the opposite edge's) with the first subtitle, a click on the skip button before
# 3 s changes nothing, and a click after 3 s stops the movie. Times are the movie's and the game's
# own clocks, read through the test client. With the hall open, the skip button's place overlaps
# none of the game panel's buttons (which a click on Skip as the movie ends would otherwise reach).
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# The middle of the skip button (window pixels of the 1024 x 768 window; skip_clear_of_panel checks
# that the button is there).
skip_x=944
skip_y=647
# The movie window's player in the scene tree.
player=movie_player.player

# The parts of the game panel that take clicks: the hint button, the strip's arrows and its window
# (whose places take clicks), the travel map, the menu, the diary and the guide button.
panel_buttons=(games_panel.hint games_panel.left games_panel.right games_panel.inv_panel.clip_rect
    games_panel.map games_panel.menu games_panel.diary games_panel.guide_root.guide)

# rects OUT PATH...: for each object PATH described in OUT (the test client's output) the line
# "PATH LEFT BOTTOM RIGHT TOP": the quad of its model around its world position, in design units (y
# up); "PATH none" when OUT has no position or no quad for it. The model is the one its scene's
# description gives it (a path's first id names the scene, game_pack/scenes/SCENE.resource in the
# content), its quad the one the graphics scene's description (tools/gscenetool/scenes) makes.
rects() {
    python3 - "$content/game_pack/scenes" "$VELMOR_SOURCE_DIR/tools/gscenetool/scenes" "$@" <<'PY'
import os, re, sys
import xml.etree.ElementTree as ET
scenes, graphics, out, paths = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
positions, current = {}, None
for line in open(out, encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("object "):
        current = line[7:]
    elif line.startswith("child "):
        current = None
    elif current and line.startswith("global_pos="):
        positions.setdefault(current, [float(v) for v in re.split("[ ,]+", line[11:].strip()) if v])
def model(path):
    ids = path.split(".")
    try:
        node = ET.parse(os.path.join(scenes, ids[0] + ".resource")).getroot().find("resource")
    except (OSError, ET.ParseError):
        return ""
    for name in ids[1:]:
        node = next((c for c in (node if node is not None else []) if c.get("name") == name), None)
    return node.get("model", "") if node is not None else ""
def quad(model):
    res, _, part = model.partition(".")
    path = os.path.join(graphics, res + ".txt")
    if not res or not os.path.exists(path):
        return None
    for text in open(path):
        words = text.split()
        if len(words) > 2 and words[0] == "quad" and words[1] == (part or "default"):
            opts = dict(w.split("=", 1) for w in words[2:] if "=" in w)
            w, h = (float(v) for v in opts["size"].split(","))
            ax, ay = (float(v) for v in opts.get("at", "0,0,0").split(",")[:2])
            return w, h, ax, ay
    return None
for path in paths:
    q, pos = quad(model(path)), positions.get(path, [])
    if not q or len(pos) < 2:
        print(path, "none")
        continue
    w, h, ax, ay = q
    x, y = pos[0] + ax, pos[1] + ay
    print(path, x - w / 2, y - h / 2, x + w / 2, y + h / 2)
PY
}

# skip_clear_of_panel HOW FOLDER: with the hall and its panel open, the movie window's skip button
# (built at start-up, waiting for a movie) lies clear of every panel part that takes clicks, so a click
# on Skip as a movie ends cannot land on one of them; and skip_x, skip_y lie on it.
skip_clear_of_panel() {
    local how=$1 folder=$2 out="$work/panel_$1.txt" args=() path skip overlaps
    start_in_location "$how" "$folder" loc_hall "the hall" || return
    for path in "$player.skip" "${panel_buttons[@]}"; do args+=(--describe "$path"); done
    game_query --wait-for games_panel.diary "${args[@]}" >"$out" || fail "$how: the test client described no panel"
    rects "$out" "$player.skip" "${panel_buttons[@]}" >"$out.rects"
    read -r _ skip <<<"$(head -1 "$out.rects")"
    check "$how: the skip button has a place ($skip)" test "$skip" != none
    check "$how: the panel's parts have their places" bash -c "! grep -q ' none$' '$out.rects'"
    overlaps=$(awk 'NR == 1 { l = $2; b = $3; r = $4; t = $5; next }
        $2 != "none" && $2 < r && $4 > l && $3 < t && $5 > b { printf "%s ", $1 }' "$out.rects")
    check "$how: the skip button overlaps no panel button (${overlaps:-none})" test -z "$overlaps"
    # shellcheck disable=SC2016
    check "$how: the skip button's middle is at ($skip_x, $skip_y)" awk -v x="$skip_x" -v y=$((768 - skip_y)) \
        '$1 ~ /skip$/ { exit !($2 < x && x < $4 && $3 < y && y < $5) }' "$out.rects"
    keep_if_failed "$out" "$out.rects"
    end_game_cleanly "$how" "$folder"
}

# pixel_near X Y R G B: the window's pixel at X Y is within 40 of R G B in every channel.
pixel_near() {
    rgb_near "$(import -window "$window_id" -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')" "$3" "$4" "$5"
}

# mid_near X Y R G B: the pixel at X Y of the middle screenshot $work/mid.png is within 40 of R G B.
mid_near() {
    rgb_near "$(convert "$work/mid.png[1x1+$1+$2]" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')" "$3" "$4" "$5"
}

# mid_edge_own X Y X2 Y2: the pixel X Y on the window's edge in the middle screenshot has the colour
# of the pixel X2 Y2 a few pixels inside (the movie is drawn 3.2 times its size: an edge that took
# the opposite edge's colour is a quarter or a third of the way there).
mid_edge_own() {
    rgb_near "$(convert "$work/mid.png[1x1+$1+$2]" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')" \
        $(convert "$work/mid.png[1x1+$3+$4]" -depth 8 rgb:- 2>/dev/null | od -An -tu1) 24
}

# played_on_in_red: the movie's clock ran on past the early click with no end of the movie logged
# ($played_on), and the middle screenshot shows the movie's red upper left.
played_on_in_red() {
    [ "$played_on" = yes ] && mid_near 256 192 220 30 30
}

# square_ms PNG: the movie time in ms that the moving square's place in screen row 576 stands for
# (4 picture pixels a frame at 25 frames a second, 3.2 screen pixels a picture pixel; it wraps every
# 2.8 s); empty when no square shows.
square_ms() {
    convert "$1[1024x1+0+576]" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk '$1 > 235 && $2 > 235 && $3 > 235 { printf "%d\n", (NR - 1) / 3.2 / 4 * 40; exit }'
}

# movie_clock [ARGS...]: "MOVIE_MS GAME_MS" of one frame: the movie's own time and the game's clock,
# both as the game reports them in the same frame, after the test client's requests ARGS (none
# when not given); false when the movie player is not there.
movie_clock() {
    game_query "$@" --clock --describe "$player" | awk -F= '
        $1 == "game_time" { g = $2 } $1 == "movie_time" && m == "" { m = $2 }
        END { if (g == "" || m == "") exit 1; printf "%d %d\n", m * 1000, g * 1000 }'
}

# skip_showing: the movie's clock has passed 3 s and the skip button has begun to show (its colour
# is no longer clear; the pointer over it colours it too), as the game reports them together with
# the game's clock (sets movie_ms and game_ms).
skip_showing() {
    local alpha
    read -r movie_ms game_ms alpha <<<"$(game_query --clock --describe "$player" --describe "$player.skip" |
        awk -F= -v skip="object $player.skip" '
            $1 == "game_time" { g = $2 } $1 == "movie_time" && m == "" { m = $2 }
            /^(object|child) / { on = ($0 == skip) }
            on && $1 == "geometry_color" { split($2, c, " "); a = c[4] }
            END { if (g == "" || m == "" || a == "") exit 1; printf "%d %d %s\n", m * 1000, g * 1000, a }')"
    [ -n "${alpha:-}" ] && [ "$movie_ms" -ge 3000 ] && awk -v a="$alpha" 'BEGIN { exit !(a > 0) }'
}

# skip_showing_or_ended LOG: skip_showing, or LOG tells that the movie has ended (too late for it).
skip_showing_or_ended() {
    skip_showing || grep -q "Movie: " "$1"
}

# subtitle_reported: the game has reported the first subtitle fully shown during its full showing
# (1 s to 2 s of the movie: it shows from 0.5 s to 2.5 s and fades in and out over half a second),
# or its movie's clock past the line's end. Sets subtitle_ms and subtitle_alpha to the clock and the
# subtitle line's alpha of the last report from 1 s to 2.4 s in which the line was at least partly
# shown, as the game reports them in one frame (the line's alpha follows the clock of the frame's
# update, which the movie's clock, kept by its soundtrack, can be ahead of: on a loaded machine the
# script's first question can come as the line fades out).
subtitle_reported() {
    local ms alpha
    read -r ms alpha <<<"$(game_query --describe "$player" | awk -F= '
        $1 == "movie_time" && m == "" { m = $2 }
        $1 == "id" { on = ($2 == "subtitle") }
        on && $1 == "geometry_color" { split($2, c, " "); a = c[4] }
        END { if (m == "" || a == "") exit 1; printf "%d %s\n", m * 1000, a }')"
    [ -n "${alpha:-}" ] || return 1
    if [ "$ms" -ge 1000 ] && [ "$ms" -le 2400 ] && awk -v a="$alpha" 'BEGIN { exit !(a > 0.1) }'; then
        subtitle_ms=$ms
        subtitle_alpha=$alpha
        [ "$ms" -le 2000 ] && awk -v a="$alpha" 'BEGIN { exit !(a >= 0.99) }' && return 0
    fi
    [ "$ms" -gt 2500 ]
}

# white_in_band IMAGE: how many pixels of the middle of the lower band, where the first subtitle is
# drawn in white, are white.
white_in_band() {
    local white
    white=$(convert "$1[600x40+212+663]" -fuzz 20% -fill black +opaque white -format '%[fx:mean*w*h]' info: 2>/dev/null)
    echo "${white%.*}"
}

# middle_shot: of the screenshots capture_until took, the one whose moving square stands for a movie
# time nearest the middle of the first subtitle (1.5 s: it shows from 0.5 s to 2.5 s and fades in
# and out over half a second) becomes $work/mid.png; sets frame_ms to the movie time it caught, and
# subtitle_white to the most white pixels where the subtitle goes in the screenshots of 1.1 s to
# 1.9 s of the movie, where it is fully faded in (-1 when there are none).
# The square's place repeats every 2.8 s: the screenshots after it has gone back to the left are
# later ones, taken only when none came before (frame_ms then says how much later).
middle_shot() {
    local shot square last=-1 laps=0 best="" n=0 number=0 white
    frame_ms=-1
    subtitle_white=-1
    for shot in $(find "$work" -maxdepth 1 -name 'cap_*.ppm' | sort); do
        n=$((n + 1))
        square=$(square_ms "$shot")
        [ -n "$square" ] || continue
        [ "$square" -lt "$last" ] && laps=$((laps + 1))
        last=$square
        [ "$laps" -gt 0 ] && [ -n "$best" ] && break
        if [ "$laps" -eq 0 ] && [ "$square" -ge 1100 ] && [ "$square" -le 1900 ]; then
            white=$(white_in_band "$shot")
            [ "${white:-0}" -gt "$subtitle_white" ] 2>/dev/null && subtitle_white=$white
        fi
        if [ -z "$best" ] || [ $(((square - 1500) ** 2)) -lt $(((frame_ms - 1500) ** 2)) ]; then
            best=$shot
            number=$n
            frame_ms=$((square + 2800 * laps))
        fi
        [ "$laps" -gt 0 ] && break
    done
    echo "the middle screenshot: number $number, at $frame_ms ms of the movie"
    convert "$best" "$work/mid.png" 2>/dev/null
}

# play_movie HOW FOLDER
play_movie() {
    local how=$1 folder=$2
    start_game "$folder" -movie intro
    game_started "$how" "$folder/log.txt" || return
    # The movie lasts 6 s of its own clock and the skip button works from 3 s: what the script
    # learns from the game goes first (the middle screenshot, the movie's and the game's clocks, the
    # skip), and what it then makes of the screenshot after the skip. A loaded machine makes the
    # script slow against the game, not the game's clocks against each other.
    # The middle screenshot: screenshots are taken one after another from the start until the skip
    # button shows (the moving square in each tells the movie time it shows, see middle_shot).
    # Three takers share the work: with three games starting at once one screenshot took over two
    # seconds, longer than the subtitle's full showing.
    rm -f "$work/captured" "$work/"cap_*.ppm
    capture_until captured 40 cap &
    local capturers=$!
    capture_until captured 40 cap &
    capturers="$capturers $!"
    capture_until captured 40 cap &
    capturers="$capturers $!"
    # Early in the movie: a click where the skip button will show is ignored. The movie window
    # plays from the game's first frame: the click goes as soon as the window is there, and the
    # movie's clock, read once the game has presented two frames more (it has read the click by
    # then), tells that the click came before the button's 3 s.
    xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
    xdotool mousemove --window "$window_id" 1010 10
    local early_ms game0
    read -r early_ms game0 <<<"$(movie_clock --frames 2)"

    # The first subtitle, as the game reports it while it is shown (see subtitle_reported).
    local subtitle_ms=-1 subtitle_alpha=0
    wait_until 60 subtitle_reported

    # Once the game's clock has run 3 s of the movie the skip button works, and begins to show: a
    # click on it ends the movie, well before its 6 s would. Until then the early click has stopped
    # nothing: the movie's clock has run on past the click and the game has logged no end of the
    # movie. (The movie follows its soundtrack; the game's clock leaves out what a frame takes
    # beyond half a second, so on a loaded machine the movie's clock can be the one ahead.)
    movie_ms=0
    game_ms=0
    wait_until 60 skip_showing_or_ended "$folder/log.txt" || fail "$how: the skip button never began to show"
    touch "$work/captured"
    local clicked_ms=$movie_ms clicked_game_ms=$game_ms played_on=no stopped=no
    [ "$clicked_ms" -gt "${early_ms:-0}" ] && ! grep -q "Movie: " "$folder/log.txt" && played_on=yes
    # A click the button did not take (still on its way in) is sent again once the game has shown
    # a frame more without an end of the movie.
    for _ in $(seq 1 20); do
        xdotool mousemove --window "$window_id" "$skip_x" "$skip_y" click 1
        game_frames 1
        grep -q "Movie: " "$folder/log.txt" && break
    done
    wait_until 10 grep -q "Movie: " "$folder/log.txt"
    grep -q "Movie: skip" "$folder/log.txt" && stopped=yes
    check "$how: a click on skip after 3 s stops the movie before its end (clicked at movie time ${clicked_ms} ms)" \
        test "$stopped" = yes
    wait_until 30 pixel_near 256 192 0 0 0 || fail "$how: the movie's picture stayed after the skip"

    local frame_ms subtitle_white
    # shellcheck disable=SC2086
    wait $capturers
    middle_shot

    # The game took the early click before the clock was read.
    check "$how: the early click came before the skip button's 3 s (the clock read at ${early_ms:-?} ms after it)" \
        test "${early_ms:-9999}" -lt 3000
    local reference="$references/movie_top.png" whole
    whole=$(compare -metric AE -fuzz 8% "$work/mid.png[1024x500+0+0]" "$reference" null: 2>&1 | cut -d' ' -f1)
    if [ -n "$whole" ] && [ "${whole%.*}" -le 5000 ] 2>/dev/null; then
        ok "$how: the upper half of the movie matches the reference ($whole pixels differ)"
    else
        fail "$how: the upper half differs from the reference in '$whole' pixels"
        cp "$work/mid.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_movie_${how}_mid.png" 2>/dev/null
    fi
    # The screenshot nearest the middle of the first subtitle shows the movie playing (its still upper
    # half and its corners are checked here; the subtitle below).
    check "$how: a screenshot caught the movie playing (${frame_ms} ms of the movie)" \
        test "$frame_ms" -ge 0 -a "$frame_ms" -le 6000
    # Picture and soundtrack (whose playback the picture follows) keep the game's pace: from the
    # early click to the skip the movie has run no longer than the game's clock (a third more, and a
    # third of a second, at the most), and not much less. The soundtrack plays on SDL's dummy audio
    # device here, a thread that sleeps a buffer's time between buffers: with several games
    # starting at once it wakes late and the movie falls behind (47 % of the game's clock was
    # seen), so below, only a movie slower than a third of the game's clock (or stuck) fails.
    local moved=$((clicked_ms - ${early_ms:-0})) waited=$((clicked_game_ms - ${game0:-0}))
    check "$how: the movie ran ${moved} ms in ${waited} ms of the game's clock" test "$waited" -gt 200 -a \
        $((moved * 3)) -ge "$waited" -a $((moved * 100)) -le $((waited * 133 + 30000))
    check "$how: the picture reaches the lower left corner (blue)" mid_near 4 764 40 60 210
    check "$how: the picture reaches the lower right corner (yellow)" mid_near 1019 764 230 220 40
    # The picture's own colours up to the window's edges: the red sky in the first row, the sea in
    # the last row and the first column, the sand in the last column.
    check "$how: the movie's first row is the sky's" mid_edge_own 300 0 300 4
    check "$how: the movie's last row is the sea's" mid_edge_own 300 767 300 763
    check "$how: the movie's first column is the sea's" mid_edge_own 0 740 4 740
    check "$how: the movie's last column is the sand's" mid_edge_own 1023 740 1019 740
    check "$how: the movie still plays after the early click (red upper left)" played_on_in_red
    # The first subtitle (0.5 s to 2.5 s) is fully faded in from 1 s to 2 s: the game reports the
    # line's alpha as 1 then (or above 0 as it fades out, when the script asked only then), and it
    # is drawn in white across the middle of the lower band (about 1,500 pixels) in a screenshot of
    # that time. On a loaded machine no screenshot may fall in it (or only one drawn by a slow frame
    # whose line still fades in): one of the two must have seen the line.
    local reported=no drawn=no
    [ "$subtitle_ms" -ge 0 ] && reported=yes
    [ "$subtitle_white" -gt 100 ] && drawn=yes
    check "$how: the first subtitle is shown (reported at ${subtitle_ms} ms with alpha ${subtitle_alpha}; at most ${subtitle_white} white pixels in the screenshots then)" \
        test "$reported$drawn" != nono
    check "$how: the log reports no damaged movie" bash -c "! grep -q 'is damaged' '$folder/log.txt'"
    cp "$work/mid.png" "$work/movie_${how}_mid.png" 2>/dev/null
    keep_if_failed "$work/movie_${how}_mid.png"
    end_game_cleanly "$how" "$folder"
}

play_both() {
    skip_clear_of_panel "$@"
    play_movie "$@"
}

play_from_folders_and_packs play_both
