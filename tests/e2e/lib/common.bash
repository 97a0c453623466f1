# Shared by the end-to-end scripts: running under Xvfb, the scratch folder, the pass/fail tally, and
# comparing screenshots, waiting for a log text, for the game's window and for a process to end, and
# asking the running game through the test client (its frames, its clock, its objects and windows).
# Every wait is for a state the game reports, with a generous deadline, never for a fixed time: a
# loaded machine can make the game many times slower. Source it after `set -u`.

: "${VELMOR_BIN:?VELMOR_BIN names the velmor binary}"
: "${VELMOR_BINARY_DIR:?VELMOR_BINARY_DIR names the build folder}"
: "${VELMOR_SOURCE_DIR:?VELMOR_SOURCE_DIR names the source folder}"
# The test-automation probe, the assembled sample content and the reference pictures.
probe="$VELMOR_BINARY_DIR/velmor_probe"
content="$VELMOR_BINARY_DIR/content"
references="$VELMOR_SOURCE_DIR/tests/e2e/reference"

# Re-runs the calling script under a fresh Xvfb display unless it already runs under one. The
# server must not reset when its last client leaves: the scripts start one game after another, and
# a game that connects while a slow reset (on a loaded machine) is under way can be left running
# with no window on the display. VELMOR_XVFB_ARGS, when set, adds server arguments ("-r": no key
# repeat); VELMOR_XVFB_SCREEN sets the screen's size (1280x1024 by default).
run_under_xvfb() {
    if [ -z "${VELMOR_IN_XVFB:-}" ]; then
        export VELMOR_IN_XVFB=1
        exec xvfb-run -a -s "-screen 0 ${VELMOR_XVFB_SCREEN:-1280x1024}x24 -noreset ${VELMOR_XVFB_ARGS:-}" bash "$0" "$@"
    fi
}

# remove_work_at_exit: removes $work when the script's own shell exits, and in no other process. A
# child that bash has forked but not yet turned into its command (a query's probe, say) runs the
# script's exit trap when a signal ends it there, and in that child $BASHPID can still read as the
# script's own process ID: the trap asks the kernel which process it runs in instead.
remove_work_at_exit() {
    trap 'read -r -d " " self </proc/self/stat; [ "$self" != "$$" ] || rm -rf "$work"' EXIT
}

# make_work: makes the scratch folder $work (removed when the script ends), puts the player's data
# under $work/data with no sound device, and sets profiles to the folder of the player's profiles
# there, config to its config.xml and slot to the first profile's saved game.
make_work() {
    work=$(mktemp -d)
    remove_work_at_exit
    export XDG_DATA_HOME="$work/data"
    export SDL_AUDIODRIVER=dummy
    # The games a test starts present at most 15 frames a second. Under Xvfb a game would otherwise
    # draw as fast as it can, and each frame costs the software renderer about 20 ms of processor
    # time at 1024 x 768: three games at 60 frames a second would take more than the two cores of a
    # small machine from the tests beside them, and the renderer's threads still take about two
    # thirds of the processor time of the end-to-end tests at 20. Every wait is on the game's own
    # clock or frames, so a script asks the same of the game at any rate.
    export VELMOR_TEST_FRAME_RATE=${VELMOR_TEST_FRAME_RATE-15}
    profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"
    config="$profiles/config.xml"
    slot="$profiles/slot0.slot"
}

# write_slot FILE LOCATION CHANGED [ITEMS [NEEDED [PAGES]]]: a saved game in LOCATION on difficulty 1,
# its hidden-objects changed flag CHANGED (true or false), the stored inventory ITEMS and the needed
# totals NEEDED (each "name:count,...", none when not given), the diary's pages PAGES ("name,...",
# none when not given), and nothing else stored.
write_slot() {
    python3 - "$@" <<'PY'
import struct, sys
path, location, changed = sys.argv[1:4]
def pairs(text):
    return [(name, int(count)) for name, count in (item.split(":") for item in text.split(",") if item)]
items = pairs(sys.argv[4] if len(sys.argv) > 4 else "")
needed = pairs(sys.argv[5] if len(sys.argv) > 5 else "")
pages = [name for name in (sys.argv[6] if len(sys.argv) > 6 else "").split(",") if name]
out = bytearray()
u32 = lambda v: out.extend(struct.pack("<I", v))
i32 = lambda v: out.extend(struct.pack("<i", v))
f32 = lambda v: out.extend(struct.pack("<f", v))
b8 = lambda v: out.append(1 if v else 0)
def s(text):
    data = text.encode()
    u32(len(data)); out.extend(data)
u32(0); u32(0); u32(0); b8(changed == "true"); u32(0); u32(0); u32(0)  # locations, dialogs, searches, flag, comics, events, roots
u32(len(items))                                              # inventory
for name, count in items:
    s(name); i32(count)
u32(0); u32(0)                                               # variables, spare pairs
s(location); f32(0.0); f32(0.0)                              # current location, hint clocks
u32(0)                                                       # hints
b8(True); s(""); s(""); b8(True); b8(False)                  # panel, previous, movie, hint button, restart
u32(len(pages))                                              # diary pages
for name in pages:
    s(name)
u32(0); u32(0); i32(0); i32(0)                               # diary spread, backgrounds, bonus
u32(len(needed))                                             # needed totals
for name, count in needed:
    s(name); i32(count)
u32(0); i32(1); u32(0); b8(False); b8(False); i32(0)         # specials, difficulty, handlers, extras, guide
s(""); s(""); b8(False)                                      # pending message box
for _ in range(4): u32(0)                                    # achievements, popups, messages
u32(0); u32(0); u32(0); u32(0)                               # arcade, skulls, new skulls, progress
u32(0); u32(0); u32(0); b8(True); b8(True); s("region_1"); u32(0); b8(False)
open(path, "wb").write(out)
PY
}

# make_profile HOW FOLDER: no profile left, a first run of the game in FOLDER in "sample_room" makes the
# profile "Player" and its slot, and ends.
make_profile() {
    rm -rf "$profiles"
    start_game "$2" -location sample_room
    wait_text "$2/log.txt" "sample_room: running" 60 || fail "$1: the first run did not reach the location"
    stop_game
}

# windowed_config: the player's config.xml asks for a 1024 x 768 window.
windowed_config() {
    mkdir -p "$(dirname "$config")"
    printf '<config>\n<video.width value="1024"/>\n<video.height value="768"/>\n<video.window value="true"/>\n</config>\n' >"$config"
}

# wait_until SECONDS COMMAND...: runs the command (a look at a state the game reports) until it
# succeeds, at most SECONDS long; false when it never did. The deadline is generous: a loaded machine
# can make the game take many times as long as on a quiet one.
wait_until() {
    local until=$((SECONDS + $1))
    shift
    while :; do
        "$@" && return 0
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
}

# Waits up to $3 seconds for file $1 to contain the text $2 (within a line). The file is read as it
# grows, each part once, by the shell itself: no process is started while it waits. A file put in
# its place (a game that starts anew writes a new log) is read from its start.
wait_text() {
    local file=$1 text=$2 until=$((SECONDS + $3)) fd= line= part=
    while :; do
        if [ -n "$fd" ] && ! [ "$file" -ef "/dev/fd/$fd" ]; then
            exec {fd}<&-
            fd= part=
        fi
        if [ -z "$fd" ] && [ -r "$file" ]; then exec {fd}<"$file" || fd=; fi
        if [ -n "$fd" ]; then
            # A line still being written is kept, and the next read finishes it.
            while IFS= read -r -u "$fd" line; do
                if [[ $part$line == *"$text"* ]]; then
                    exec {fd}<&-
                    return 0
                fi
                part=
            done
            part+=$line
            if [[ -n $part && $part == *"$text"* ]]; then
                exec {fd}<&-
                return 0
            fi
        fi
        if [ "$SECONDS" -gt "$until" ]; then
            [ -z "$fd" ] || exec {fd}<&-
            return 1
        fi
        sleep 0.1
    done
}

# screens_match SHOT REFERENCE BAND LIMIT: compares a screenshot with a reference picture, counting
# the pixels that differ by more than 8%, over the whole picture (at most 7864, 1% of 1024x768) and
# in the band (WxH+X+Y, at most LIMIT); sets whole and band to the two counts.
screens_match() {
    whole=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1)
    band=$(compare -metric AE -fuzz 8% "$1[$3]" "$2[$3]" null: 2>&1 | cut -d' ' -f1)
    [ -n "$whole" ] && [ "${whole%.*}" -le 7864 ] 2>/dev/null && [ "${band%.*}" -le "$4" ] 2>/dev/null
}

# sleep SECONDS: waits as sleep(1) does, without starting a process. The scripts poll the game's log
# and state a few times a second, and on a virtual machine a process costs several milliseconds of
# processor time to start: an external sleep in every turn of those loops cost a test about as much
# as the game it drives. A read that times out on a pipe nobody writes to waits the same time. An
# argument that is not a plain number of seconds goes to the real sleep.
exec {sleep_fd}<> <(:)
sleep() {
    if [[ $# = 1 && $1 =~ ^[0-9]*\.?[0-9]+$ ]]; then
        read -rt "$1" -u "$sleep_fd" _ || :
    else
        command sleep "$@"
    fi
}

passed=0
failed=0
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
ok() {
    echo "ok: $*"
    passed=$((passed + 1))
}
# check "what" command...: ok when the command succeeds, else fail.
check() {
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}
# logged FILE TEXT WHAT: ok WHAT when FILE holds TEXT within $log_wait seconds (20 unless the script
# sets another), else fail WHAT.
logged() {
    if wait_text "$1" "$2" "${log_wait:-20}"; then ok "$3"; else fail "$3"; fi
}
# count_text FILE TEXT: how many lines of FILE hold TEXT (0 when none or no file).
count_text() { grep -cF -- "$2" "$1" 2>/dev/null || true; }
# wait_count FILE TEXT N [SECONDS]: waits up to SECONDS (20 by default) until N lines of FILE hold TEXT.
wait_count() {
    for _ in $(seq 1 $((${4:-20} * 10))); do
        [ "$(count_text "$1" "$2")" -ge "$3" ] && return 0
        sleep 0.1
    done
    return 1
}
# Prints the tally and gives the script's result.
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
}

# wait_window [PID]: waits for the game's window to be viewable and prints its id. A loaded
# machine can keep a starting game from its window for tens of seconds, so the wait is long
# (VELMOR_WINDOW_WAIT seconds, 90 by default) but ends as soon as the game PID, when given, has
# ended. Every window of the game's class is looked at, not only the first one listed.
wait_window() {
    local pid=${1:-} id
    local until=$((SECONDS + ${VELMOR_WINDOW_WAIT:-90}))
    while [ "$SECONDS" -lt "$until" ]; do
        for id in $(xdotool search --class Velmor_survey 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return 0
            fi
        done
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
        sleep 0.1
    done
    return 1
}

# start_game FOLDER [ARGS...]: starts the game ($VELMOR_BIN) in FOLDER with ARGS, its log.txt removed
# first and its output in $game_output (default $work/stdout.txt); sets game_pid, and window_id to its
# window ("" when none appeared). The game's test client looks for a listener on $game_socket (the
# probe's socket when start_probe set one) once a frame, so that game_query can ask it at any time.
start_game() {
    local folder=$1
    shift
    rm -f "$folder/log.txt"
    game_socket=${VELMOR_TEST_SOCKET:-$work/game.sock}
    (cd "$folder" && VELMOR_TEST_SOCKET="$game_socket" exec "$VELMOR_BIN" "$@") >"${game_output:-$work/stdout.txt}" 2>&1 &
    game_pid=$!
    window_id=$(wait_window "$game_pid") || window_id=""
}

# game_query COMMAND...: the test client's answer ($probe's output) to COMMAND... from the running game
# (see start_game); false when it failed or the game did not answer within VELMOR_QUERY_WAIT seconds
# (60 by default). The probe gives up as soon as the game ($game_pid) has ended. A probe started by
# start_probe holds the game's channel until it ends.
game_query() {
    "$probe" --socket "$game_socket" --timeout "${VELMOR_QUERY_WAIT:-60}" ${game_pid:+--game-pid "$game_pid"} "$@" 2>&1
}

# query_lines COMMAND...: game_query's answer in the array query_lines, read without a process
# beside the probe; its status is game_query's.
query_lines() {
    local status=0
    game_query "$@" >"$work/query.txt" || status=$?
    mapfile -t query_lines <"$work/query.txt"
    return "$status"
}

# capture_until FLAG MAX PREFIX [GEOMETRY]: screenshots of the game's window (or of its WxH+X+Y part)
# one after another, each named by the time it was written, $work/PREFIX_NANOSECONDS.ppm (kept
# uncompressed: the next is taken at once), until $work/FLAG exists or MAX are taken. Run two in
# the background beside the script's questions to the game, which a screenshot does not wait for:
# on a loaded machine a screenshot takes long.
capture_until() {
    local n taken="$work/.capture_$BASHPID.ppm"
    for n in $(seq 1 "$2"); do
        [ -e "$work/$1" ] && return
        if [ -n "${4:-}" ]; then
            import -window "$window_id" -crop "$4" +repage "$taken" 2>/dev/null
        else
            import -window "$window_id" "$taken" 2>/dev/null
        fi && mv "$taken" "$work/${3}_$(date +%s%N).ppm"
    done
}

# game_frames [N]: waits until the game has presented N frames (2 by default) more: input sent before
# has been read by then, and what it started has been drawn.
game_frames() { game_query --frames "${1:-2}" >/dev/null; }

# game_sleep SECONDS: waits until the game's own clock has run SECONDS on: an animation of that
# length has played, however slowly the frames came.
game_sleep() { game_query --game-time "$1" >/dev/null; }

# game_clock: "FRAMES GAME_TIME": the frames the game has presented and its own clock in seconds (the
# sum of its frame steps).
game_clock() {
    local line frames= time=
    query_lines --clock
    for line in "${query_lines[@]}"; do
        case $line in
        frames=*) frames=${line#frames=} ;;
        game_time=*) time=${line#game_time=} ;;
        esac
    done
    [ -z "$frames" ] || echo "$frames $time"
}

# find_object NAME: sets found_path to the path of the first object named NAME in the game's scene
# tree ("" when none).
find_object() {
    local line id depth i
    local -a part=()
    found_path=
    query_lines --tree
    for line in "${query_lines[@]}"; do
        [[ $line == velmor_probe:* ]] && continue
        id=${line#"${line%%[! ]*}"}
        depth=$(((${#line} - ${#id}) / 2))
        part[depth]=$id
        if [[ $id == "$1" ]] && [ "$depth" -gt 0 ]; then
            found_path=${part[1]}
            for ((i = 2; i <= depth; i++)); do found_path+=.${part[i]}; done
            return 0
        fi
    done
}

# object_path NAME: the path of the first object named NAME in the game's scene tree ("" when none).
object_path() {
    find_object "$1"
    [ -z "$found_path" ] || echo "$found_path"
}

# find_field PATH KEY: sets found_field to the value of KEY in the test client's description of the
# object at PATH ("" when it has none).
find_field() {
    local line inside=
    found_field=
    query_lines --describe "$1"
    for line in "${query_lines[@]}"; do
        if [ -z "$inside" ]; then
            [ "$line" = "object $1" ] && inside=1
            continue
        fi
        if [[ $line == "$2="* ]]; then
            found_field=${line#"$2="}
            return 0
        fi
        [[ $line == "child "* ]] && return 0
    done
}

# object_field PATH KEY: the value of KEY in the test client's description of the object at PATH.
object_field() {
    find_field "$1" "$2"
    [ -z "$found_field" ] || echo "$found_field"
}

# wait_object PATH [SECONDS]: waits (60 s by default) until the object at PATH (ids joined by dots)
# is in the game's scene tree; false when it never came.
wait_object() { VELMOR_QUERY_WAIT=${2:-60} game_query --wait-for "$1" >/dev/null; }

# wait_object_gone PATH [SECONDS]: waits (60 s by default) until no object is at PATH in the game's
# scene tree; false when one stayed.
wait_object_gone() { VELMOR_QUERY_WAIT=${2:-60} game_query --wait-gone "$1" >/dev/null; }

# window_shown NAME: the window (a scene window) NAME is on the scene and has finished its show.
window_shown() {
    find_object "$1"
    [ -n "$found_path" ] || return 1
    find_field "$found_path" window_state
    [ "$found_field" = shown ]
}

# window_hidden NAME: the window NAME is off the scene or has finished its hide.
window_hidden() {
    find_object "$1"
    [ -n "$found_path" ] || return 0
    find_field "$found_path" window_state
    [ "$found_field" = hidden ]
}

# wait_shown NAME [SECONDS]: waits (60 s by default) until the window NAME reports that it is shown.
wait_shown() { wait_until "${2:-60}" window_shown "$1"; }

# What the game keeps moving on purpose while a room is at rest, as design rectangles "X0 Y0 X1 Y1":
# the hint button, whose gauge fills for as long as it charges (a minute and more), with its rays.
# shot_settled leaves these out, and the animated cursor round the pointer, so that the longer
# frames of a slow machine, over which the gauge grows further and the cursor turns to its next
# picture, are not taken for a picture still moving.
settle_ignored=("0 630 150 768")

# pointer_box: "X0,Y0 X1,Y1", a box of the game's window round the pointer, wide enough for the
# cursor's pictures; nothing when the pointer is not over the window.
pointer_box() {
    local px py wx wy ww wh
    read -r px py <<<"$(xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9-]*\) y:\([0-9-]*\).*/\1 \2/p')"
    read -r wx wy ww wh <<<"$(xdotool getwindowgeometry "$window_id" 2>/dev/null |
        sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' | tr '\n' ' ')"
    [ -n "${py:-}" ] && [ -n "${wh:-}" ] || return 0
    px=$((px - wx))
    py=$((py - wy))
    [ "$px" -ge -64 ] && [ "$py" -ge -64 ] && [ "$px" -lt $((ww + 64)) ] && [ "$py" -lt $((wh + 64)) ] || return 0
    echo "$((px - 64)),$((py - 64)) $((px + 96)),$((py + 96))"
}

# masked_shot NAME [BOX]: $work/NAME.masked.png, the screenshot NAME with the areas of settle_ignored
# and the window's box BOX ("X0,Y0 X1,Y1", see pointer_box) painted black.
masked_shot() {
    local width height area x0 y0 x1 y1 a b draw=()
    read -r width height <<<"$(identify -format '%w %h' "$work/$1.png" 2>/dev/null)"
    [ -n "$width" ] || return 1
    for area in "${settle_ignored[@]}"; do
        read -r x0 y0 x1 y1 <<<"$area"
        fit_xy "$width" "$height" "$x0" "$y0"
        a=$fit_x,$fit_y
        fit_xy "$width" "$height" "$x1" "$y1"
        b=$fit_x,$fit_y
        draw+=(-draw "rectangle $a $b")
    done
    [ -z "${2:-}" ] || draw+=(-draw "rectangle $2")
    convert "$work/$1.png" -fill black "${draw[@]}" "$work/$1.masked.png" 2>/dev/null
}

# shot_settled NAME [SECONDS]: the game's window as $work/NAME.png once its picture stands still: two
# screenshots with frames the game presented between them agree outside the areas of settle_ignored
# and the cursor (what an animation changes has come to rest). False when it never settled within SECONDS (60 by
# default); the last screenshot is kept.
shot_settled() {
    local until=$((SECONDS + ${2:-60})) moved box
    shot "$1"
    while :; do
        game_frames 3 || return 1
        import -window "$window_id" "$work/$1.next.png" 2>/dev/null
        moved=
        box=$(pointer_box)
        if masked_shot "$1" "$box" && masked_shot "$1.next" "$box"; then
            moved=$(compare -metric AE -fuzz 2% "$work/$1.masked.png" "$work/$1.next.masked.png" null: 2>&1 | cut -d' ' -f1)
        fi
        mv "$work/$1.next.png" "$work/$1.png"
        [ "${moved%.*}" -le 20 ] 2>/dev/null && return 0
        [ "$SECONDS" -lt "$until" ] || return 1
    done
}

# click_until_logged X Y TEXT [TRIES]: clicks the design point (X, Y) until one more line of the log
# $log holds TEXT, waiting up to 15 s after each click (TRIES clicks, 3 by default): a click can land
# while a window is still on its way in, before the game takes clicks there.
click_until_logged() {
    local before try
    before=$(count_text "$log" "$3")
    for try in $(seq 1 "${4:-3}"); do
        click_design "$1" "$2"
        wait_until 15 count_above "$log" "$3" "$before" && return 0
    done
    return 1
}

# click_until_shown X Y NAME [TRIES]: clicks the design point (X, Y) until the window NAME reports
# itself shown, waiting up to 20 s after each click (TRIES clicks, 3 by default).
click_until_shown() {
    local try
    for try in $(seq 1 "${4:-3}"); do
        click_design "$1" "$2"
        wait_shown "$3" 20 && return 0
    done
    return 1
}

# count_above FILE TEXT N: more than N lines of FILE hold TEXT.
count_above() { [ "$(count_text "$1" "$2")" -gt "$3" ]; }

# greeting_over LOG: LOG tells of a dialog's end after the last start of the keeper's greeting.
greeting_over() {
    awk '/\[DLGMGR\] : dialog loc_hall\.greeting begins/ { begun = 1; over = 0 }
        begun && /\[DLGMGR\] : dialog ends/ { over = 1 } END { exit !over }' "$1"
}

# answer_greeting LOG [X Y]: the keeper's greeting, which a new game plays in the hall after the
# intro, answered as a player does: once LOG tells of its start and its first line, a click (at the
# design point X Y, by default a spot of the hall's top with nothing to click) for every line until
# LOG tells of the dialog's end. Each click waits up to 5 s for the game to log the next line; one
# the dialog did not take (a speaker's window still on its way in) goes again. False when the
# greeting never began or never ended.
answer_greeting() {
    local log=$1 x=${2:-512} y=${3:-30} said
    wait_text "$log" "[DLGMGR] : dialog loc_hall.greeting begins" 90 || return 1
    wait_text "$log" 'dialog_window_hero says "Good evening!' 30 || return 1
    for _ in $(seq 1 12); do
        greeting_over "$log" && return 0
        said=$(count_text "$log" "[DLGMGR] : ")
        click_design "$x" "$y"
        wait_until 5 count_above "$log" "[DLGMGR] : " "$said"
    done
    greeting_over "$log"
}

# fit_xy WIDTH HEIGHT X Y: sets fit_x and fit_y to where the design point (X, Y) of the 1024 x 768
# picture (origin at the top left) lands in a WIDTH x HEIGHT window or screenshot: the picture is
# scaled to fit and centred, as the game draws it. Whole numbers are worked out exactly by the shell
# (the fraction dropped); others go to awk.
fit_xy() {
    local w=$1 h=$2 x=$3 y=$4 n='^-?[0-9]+$'
    if [[ $w =~ $n && $h =~ $n && $x =~ $n && $y =~ $n ]]; then
        if ((h * 1024 < w * 768)); then  # scaled by h / 768, bars at the sides
            fit_x=$(((768 * w - 1024 * h + 2 * x * h) / 1536))
            fit_y=$((y * h / 768))
        else  # scaled by w / 1024, bars above and below
            fit_x=$((x * w / 1024))
            fit_y=$(((1024 * h - 768 * w + 2 * y * w) / 2048))
        fi
        return 0
    fi
    read -r fit_x fit_y <<<"$(awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" 'BEGIN {
        s = w / 1024; if (h / 768 < s) s = h / 768
        printf "%d %d", (w - 1024 * s) / 2 + x * s, (h - 768 * s) / 2 + y * s }')"
}

# fit_point WIDTH HEIGHT X Y [SEP]: prints "x<SEP>y" (SEP a blank by default), where the design point
# (X, Y) lands in a WIDTH x HEIGHT window or screenshot (see fit_xy).
fit_point() {
    fit_xy "$1" "$2" "$3" "$4"
    printf '%s%s%s' "$fit_x" "${5:- }" "$fit_y"
}

# window_size: sets window_width and window_height to the size of the game's window $window_id;
# false when it has none.
window_size() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$window_id" 2>/dev/null)
    [[ $geometry =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || return 1
    window_width=${BASH_REMATCH[1]}
    window_height=${BASH_REMATCH[2]}
}

# window_xy X Y: sets fit_x and fit_y to the point of the game's window $window_id, whatever its size,
# where the design point (X, Y) lands (see fit_xy); false when the window has no size.
window_xy() {
    window_size || return 1
    fit_xy "$window_width" "$window_height" "$1" "$2"
}

# window_point X Y [SEP]: prints the point of the game's window where the design point (X, Y) lands,
# as "x<SEP>y" (see window_xy); false when the window has no size.
window_point() {
    window_xy "$1" "$2" || return 1
    printf '%s%s%s' "$fit_x" "${3:- }" "$fit_y"
}

# click_design X Y: moves the pointer to the design point (X, Y) in the game's window and clicks there.
click_design() {
    window_xy "$1" "$2" || return 1
    xdotool mousemove --window "$window_id" "$fit_x" "$fit_y" click 1 2>/dev/null
}

# move_design X Y: moves the pointer to the design point (X, Y) without clicking.
move_design() {
    window_xy "$1" "$2" || return 1
    xdotool mousemove --window "$window_id" "$fit_x" "$fit_y" 2>/dev/null
}

# press_design X Y: the pointer rests on the design point, then the left button goes down and up in
# separate frames the game confirms, as a player presses a button.
press_design() {
    move_design "$1" "$2" || return 1
    game_frames 2
    xdotool mousedown 1 2>/dev/null
    game_frames 2
    xdotool mouseup 1 2>/dev/null
}

# rgb_near "R G B" R G B [LIMIT]: the colour is within LIMIT (40 by default) of (R, G, B) in every channel.
rgb_near() {
    local r g b limit=${5:-40}
    read -r r g b <<<"$1"
    [ -n "${b:-}" ] && [ $((r > $2 ? r - $2 : $2 - r)) -le "$limit" ] &&
        [ $((g > $3 ? g - $3 : $3 - g)) -le "$limit" ] && [ $((b > $4 ? b - $4 : $4 - b)) -le "$limit" ]
}

# window_pixel X Y: "R G B" (0..255) of the game window's pixel at the design point (X, Y).
window_pixel() {
    local -a rgb
    window_xy "$1" "$2" || return 1
    read -ra rgb <<<"$(import -window "$window_id" -crop "1x1+$fit_x+$fit_y" -depth 8 rgb:- 2>/dev/null | od -An -tu1)"
    echo "${rgb[*]}"
}

# pixel_near X Y R G B: the window's pixel at the design point (X, Y) is within 40 of (R, G, B).
pixel_near() {
    rgb_near "$(window_pixel "$1" "$2")" "$3" "$4" "$5"
}

# shot NAME: the game's window as $work/NAME.png.
shot() { import -window "$window_id" "$work/$1.png" 2>/dev/null; }

# shot_pixel NAME X Y: "R G B" (0..255) of the design point (X, Y) in the screenshot $work/NAME.png,
# which holds the picture scaled to the window as the game draws it.
shot_pixel() {
    local width height point
    read -r width height <<<"$(identify -format '%w %h' "$work/$1.png" 2>/dev/null)"
    [ -n "$width" ] || return 1
    fit_xy "$width" "$height" "$2" "$3"
    point=$fit_x,$fit_y
    convert "$work/$1.png" -format "%[fx:int(255*p{$point}.r)] %[fx:int(255*p{$point}.g)] %[fx:int(255*p{$point}.b)]" info: 2>/dev/null
}

# shot_near NAME X Y R G B: the screenshot's pixel at the design point is within 24 of (R, G, B).
shot_near() {
    rgb_near "$(shot_pixel "$1" "$2" "$3")" "$4" "$5" "$6" 24
}

# text_contrast WITH WITHOUT X0 Y0 X1 Y1: how well a text reads against what lies under it, from
# two screenshots $work/WITH.png and $work/WITHOUT.png of the same picture, the text shown and then
# hidden, in the design box (X0, Y0)-(X1, Y1) (origin at the top left). The glyphs' colour is the
# one the text leaves where it changes most the colour that lies under most of it (a pixel its glyphs
# cover whole, or nearly so where the scaled picture blends them); the ratio is the lowest contrast,
# as relative luminances (L1 + 0.05) / (L2 + 0.05) of the linearised sRGB colours, between that
# colour and what WITHOUT shows at any pixel the text changes (by more than 16 in a channel).
# Sets contrast_ratio, contrast_glyph ("R G B"), contrast_under (the colour of that lowest ratio) and
# contrast_pixels (how many pixels the text changes); false when it changes none.
text_contrast() {
    local width height x0 y0 x1 y1 box
    local -a answer
    read -r width height <<<"$(identify -format '%w %h' "$work/$1.png" 2>/dev/null)"
    [ -n "${height:-}" ] || return 1
    read -r x0 y0 <<<"$(fit_point "$width" "$height" "$3" "$4")"
    read -r x1 y1 <<<"$(fit_point "$width" "$height" "$5" "$6")"
    box="$((x1 - x0))x$((y1 - y0))+$x0+$y0"
    convert "$work/$1.png[$box]" -depth 8 "rgb:$work/.contrast_with" 2>/dev/null &&
        convert "$work/$2.png[$box]" -depth 8 "rgb:$work/.contrast_without" 2>/dev/null || return 1
    read -ra answer <<<"$(python3 - "$work/.contrast_with" "$work/.contrast_without" <<'PY'
import sys
from collections import Counter
shown, under = (open(path, "rb").read() for path in sys.argv[1:3])
def luminance(rgb):
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in (v / 255 for v in rgb)]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)
changed = []
for i in range(0, min(len(shown), len(under)) - 2, 3):
    a, b = tuple(shown[i:i + 3]), tuple(under[i:i + 3])
    change = max(abs(p - q) for p, q in zip(a, b))
    if change > 16:
        changed.append((change, a, b))
if changed:
    ground = Counter(b for _, _, b in changed).most_common(1)[0][0]
    glyph = max((change, a) for change, a, b in changed if b == ground)[1]
    low, worst = min((ratio(glyph, b), b) for _, _, b in changed)
    print("%.2f" % low, *glyph, *worst, len(changed))
PY
)"
    [ "${#answer[@]}" = 8 ] || return 1
    contrast_ratio=${answer[0]}
    contrast_glyph="${answer[*]:1:3}"
    contrast_under="${answer[*]:4:3}"
    contrast_pixels=${answer[7]}
}

# ratio_at_least RATIO LIMIT: the decimal RATIO is LIMIT or more.
ratio_at_least() { awk -v r="$1" -v l="$2" 'BEGIN { exit !(r != "" && r + 0 >= l + 0) }'; }

# shot_colours NAME: how many colours the screenshot has at 8 x 8 (a filled screen has several).
shot_colours() { convert "$work/$1.png" -resize 8x8! -format %c histogram:info: | wc -l; }

# window_missing HOW LOG [PID...]: the start of $game_pid showed no window: a failure, the tail of its
# output and of LOG, and the game and the other processes given are killed.
window_missing() {
    local how=$1 log=$2
    shift 2
    fail "$how: no window appeared"
    cat "${game_output:-$work/stdout.txt}" "$log" 2>/dev/null | tail -20
    kill -KILL "$game_pid" "$@" 2>/dev/null
}

# game_started HOW LOG [PID...]: true when the start of $game_pid showed its window; else, as
# window_missing, a failure, the tails of the output and of LOG, and the game and PIDs killed.
game_started() {
    [ -n "$window_id" ] && return 0
    window_missing "$@"
    return 1
}

# start_in_location HOW FOLDER LOCATION PLACE [PID...]: starts the game in FOLDER at LOCATION and waits
# up to 30 s for the location to run (else fails "HOW: PLACE did not open"); false when no window
# appeared (see game_started, which kills the PIDs then).
start_in_location() {
    local how=$1 folder=$2 location=$3 place=$4
    shift 4
    start_game "$folder" -location "$location"
    game_started "$how" "$folder/log.txt" "$@" || return 1
    wait_text "$folder/log.txt" "$location: running" 30 || fail "$how: $place did not open"
}

# Waits up to $2 seconds (60 by default) for process $1 to end; sets exit_code to its code, or
# "running" (then kills it).
wait_exit() {
    local pid=$1
    for _ in $(seq 1 $((${2:-60} * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            exit_code=$?
            return
        fi
        sleep 0.1
    done
    exit_code=running
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# close_window: Alt+F4 on the game's window $window_id, then waits for $game_pid to end (sets
# exit_code as wait_exit does).
close_window() {
    timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
    game_frames 1
    xdotool key --window "$window_id" alt+F4
    wait_exit "$game_pid"
}

# end_game_cleanly HOW FOLDER: nothing missing in FOLDER's log, Alt+F4 closes $window_id, and the game
# ($game_pid) ends with code 0.
end_game_cleanly() {
    check "$1: log names no missing resource or creator" \
        bash -c "! grep -qiE 'missing|unable|not found|cannot' '$2/log.txt'"
    close_window
    check "$1: exit code 0" test "$exit_code" = 0
}

# play_from_folders_and_packs PLAY: runs PLAY HOW FOLDER on a copy of the content folders ("folders"),
# then on the packs that "velmor -pack" writes, beside the splash folder ("packs"), and ends the run.
play_from_folders_and_packs() {
    if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
        echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
        exit 1
    fi
    # VELMOR_E2E_CONTENT (folders or packs) plays one of the two alone: CTest runs the two halves of a
    # script as two tests, side by side.
    local which=${VELMOR_E2E_CONTENT:-both}
    if [ "$which" != packs ]; then
        cp -r "$content" "$work/folders"
        "$1" folders "$work/folders"
    fi
    if [ "$which" = folders ]; then
        finish
        return
    fi
    cp -r "$content" "$work/packer"
    (cd "$work/packer" && timeout 60 "$VELMOR_BIN" -pack) >"$work/stdout.txt" 2>&1
    check "-pack: exit code 0" test "$?" = 0
    mkdir -p "$work/packs"
    cp "$work/packer/packed/"* "$work/packs/"
    cp -r "$content/splash" "$work/packs/splash"
    "$1" packs "$work/packs"
    finish
}

# start_probe HOW OUT ARGS...: starts the test client ($probe) on a fresh socket with ARGS, its output in
# OUT, and waits for it to listen; sets probe_pid and exports VELMOR_TEST_SOCKET for the next game.
start_probe() {
    local how=$1 out=$2
    shift 2
    export VELMOR_TEST_SOCKET="$work/probe.sock"
    rm -f "$VELMOR_TEST_SOCKET"
    "$probe" --socket "$VELMOR_TEST_SOCKET" "$@" >"$out" 2>&1 &
    probe_pid=$!
    wait_text "$out" listening 10 || fail "$how: probe did not start listening"
}

# probe_done: waits for the test client $probe_pid to end (sets exit_code as wait_exit does); later
# games run without it.
probe_done() {
    wait_exit "$probe_pid"
    unset VELMOR_TEST_SOCKET
}

# probe_field OUT OBJECT KEY: the value of KEY in the test client's description of OBJECT in OUT.
probe_field() {
    sed -n "/^object $2\$/,/^object /p" "$1" | sed -n "s/^$3=//p" | head -1
}

# object_point OUT OBJECT [DX DY]: the design point "X Y" (origin at the top left) of OBJECT's world
# position (y up) in the test client's output OUT, moved DX right and DY up; false when not described.
object_point() {
    local x y
    read -r x y _ <<<"$(probe_field "$1" "$2" global_pos | tr ',' ' ')"
    [ -n "${y:-}" ] || return 1
    echo "$((${x%.*} + ${3:-0})) $((768 - ${y%.*} - ${4:-0}))"
}

# click_object OUT OBJECT [RISE]: clicks OBJECT at its position in OUT, RISE design units above it.
click_object() {
    local point
    point=$(object_point "$1" "$2" 0 "${3:-0}") || return 1
    # shellcheck disable=SC2086
    click_design $point
}

# click_object_until_logged OUT OBJECT TEXT [TRIES]: clicks OBJECT at its position in OUT until one
# more line of the log $log holds TEXT (see click_until_logged); false when OUT has no position for it.
click_object_until_logged() {
    local point
    point=$(object_point "$1" "$2") || return 1
    # shellcheck disable=SC2086
    click_until_logged $point "$3" "${4:-3}"
}

# child_point OUT LOCATION NAME: the design point "X Y" of the object NAME among LOCATION's children,
# from the test client's description of the whole location (--describe LOCATION) in OUT.
child_point() {
    awk -v loc="$2" -v name="$3" '
        /^object / { inloc = ($2 == loc); cur = "" }
        /^child / { inloc = ($2 == loc); cur = "" }
        inloc && /^id=/ { cur = substr($0, 4) }
        inloc && cur == name && /^global_pos=/ { split(substr($0, 12), p, " "); printf "%d %d\n", p[1], 768 - p[2]; exit }
    ' "$1"
}

# stop_game [WHAT]: ends the game $game_pid with SIGTERM and waits for it (sets exit_code); with WHAT,
# checks that it ended with code 0.
stop_game() {
    kill -TERM "$game_pid" 2>/dev/null
    wait_exit "$game_pid"
    if [ $# -gt 0 ]; then check "$1" test "$exit_code" = 0; fi
}

# keep_if_failed FILE...: when a check has failed, copies the files into $VELMOR_E2E_KEEP (the build
# folder by default) for a look after the run.
keep_if_failed() {
    if [ "$failed" != 0 ]; then cp "$@" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null; fi
    return 0
}

# press KEY [SECONDS]: the key on the game's window $window_id, focused first (a key sent to an
# unfocused window is lost), held down for SECONDS of the game's own clock, or when none are given
# for two frames the game presented: the game reads the keyboard once a frame.
press() {
    timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
    game_frames 1
    xdotool keydown "$1"
    if [ -n "${2:-}" ]; then game_sleep "$2"; else game_frames 2; fi
    xdotool keyup "$1"
    game_frames 1
}

# type_field TEXT [DELAY [FIELD]]: types TEXT into the edit box at the path FIELD (by default the
# name box of window_create, shown), DELAY ms between keys (100 by default), until it holds it: a key
# can be lost while the focus settles, or entered twice when a loaded machine holds it down past the
# box's repeat time, and the field is then emptied and typed again (three tries).
type_field() {
    local field=${3:-} try
    [ -n "$field" ] || field=$(object_path window_create).name
    for try in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$window_id" 2>/dev/null
        game_frames 1
        [ "$try" = 1 ] || for _ in $(seq 1 25); do
            field_holds "$field" "" && break
            press BackSpace
        done
        xdotool type --delay "${2:-100}" "$1"
        # A field that no longer leads to TEXT is typed again at once.
        wait_until 30 field_typed "$field" "$1"
        field_holds "$field" "$1" && return 0
    done
    return 1
}

# field_typed PATH TEXT: the edit box at PATH holds TEXT, or something TEXT does not begin with.
field_typed() {
    local now
    now=$(object_field "$1" text)
    [ "$now" = "$2" ] || [ "${2#"$now"}" = "$2" ] && [ -n "$now" ]
}

# type_name NAME LOG: once the name box (window_create) reports that it is shown, types NAME into
# it (type_field); once the box's field holds NAME, confirms it with Enter and waits for LOG to tell
# of the new profile (Enter again when a press was lost, three tries).
type_name() {
    local try
    wait_shown window_create || return 1
    type_field "$1" || return 1
    for try in 1 2 3; do
        press Return
        wait_text "$2" "Profiles: '$1' created" 30 && return 0
    done
    return 1
}

# field_holds PATH TEXT: the edit box at PATH holds TEXT.
field_holds() { [ "$(object_field "$1" text)" = "$2" ]; }
