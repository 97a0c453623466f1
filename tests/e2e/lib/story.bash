# Shared by the playthrough scripts: the player's moves through the sample story (menus, objects
# where the test client saw them, searches, clicks until a log line) and readers of the saved files
# (a slot's story variables and location, the profile index). Source it after lib/common.bash; the
# functions use $how, $log, $window_id and $probe_out of the caller. Every wait is for a state the
# game reports: a log line, or an object or window the test client sees.

# logged TEXT WHAT: waits (up to 90 s) for the game's log to hold TEXT.
logged() {
    if wait_text "$log" "$1" 90; then ok "$how: $2"; else fail "$how: $2"; fi
}

# wait_count TEXT N: waits up to 90 s for the log to hold TEXT on N lines or more.
wait_count() {
    for _ in $(seq 1 900); do
        [ "$(grep -cF -- "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# shot NAME: a screenshot of the display, kept with the failures.
shot() { import -window root "$work/${1}_$how.png" 2>/dev/null; }

# to_menu: clicks through the logo sequence until the main menu is back, then waits for the menu
# window to report itself shown.
to_menu() {
    local returns
    returns=$(count_text "$log" "Game: back to the main menu")
    for _ in $(seq 1 40); do
        click_design 60 60
        wait_until 3 count_above "$log" "Game: back to the main menu" "$returns" && break
    done
    wait_shown main_menu || fail "$how: the main menu never reported itself shown"
}



# quit_by_menu: the main menu's Exit, answered yes; waits for the game to end (sets exit_code).
quit_by_menu() {
    local try
    for try in 1 2 3; do
        click_until_logged 512 648 "Message box: window_yn shown" 1 && wait_shown window_yn
        press Return
        wait_text "$log" "Main menu: the player quits" 15 && break
    done
    wait_exit "$game_pid"
}

# story_item LOCATION: an object of LOCATION that is there once the location is built.
story_item() {
    case $1 in
        loc_hall) echo key ;;
        loc_hall_closeup) echo latch ;;
        loc_yard) echo hatch ;;
        loc_ho_list) echo key_a ;;
        loc_ho_group) echo ring ;;
        loc_ho_shadow) echo vase ;;
        loc_ho_select | loc_ho_select16) echo thing_1 ;;
    esac
}

# describe PATH...: appends the test client's description of each object PATH to $probe_out, once
# the first one is on the scene.
describe() {
    local args=(--wait-for "$1") path
    for path in "$@"; do args+=(--describe "$path"); done
    game_query "${args[@]}" >>"$probe_out"
}

# at PARENT NAME: the design point (origin top left) of the child NAME of PARENT in $probe_out.
at() {
    awk -v loc="$1" -v name="$2" '
        /^object / { inloc = ($2 == loc); cur = "" }
        /^child / { inloc = ($2 == loc); cur = "" }
        inloc && /^id=/ { cur = substr($0, 4) }
        inloc && cur == name && /^global_pos=/ { gsub(",", " "); split(substr($0, 12), p, " "); printf "%d %d\n", p[1], 768 - p[2]; exit }
    ' "$probe_out"
}

# click_object PARENT NAME: a click where the test client saw the object.
click_object() {
    local point
    point=$(at "$1" "$2")
    if [ -z "$point" ]; then
        fail "$how: the test client gave no position for $1.$2"
        return 1
    fi
    # shellcheck disable=SC2086
    click_design $point
}

# click_object_until PARENT NAME TEXT [TAKEN]: clicks the object (at most three times, 15 s apart)
# until one more line of the log holds TEXT; a click can land while a window is still on its way in
# or out and takes it. Before a click goes again the game presents two frames, so that it has read
# the last one; it does not go again once one more line holds TAKEN (by default the room's "PARENT:
# clicked NAME": the click was the room's) or once any room has started running since the first:
# what was asked for is then only slow to come on a busy machine, and a second click on a door
# would land on the door of the next room, which stands in the same place. A search's find comes
# with the press, the room's click with the release: a press the search did not take still makes
# the room's click, so finds click again until the find itself is logged. Each click is noted in
# $work/clicks_$how.txt (the time and the log's length), which trail prints with a failure.
click_object_until() {
    local before taken runs
    before=$(count_text "$log" "$3")
    local taken_text=${4:-"$1: clicked $2"}
    taken=$(count_text "$log" "$taken_text")
    runs=$(count_text "$log" ": running")
    for _ in 1 2 3; do
        echo "$(date +%T.%N) click $1.$2 at log line $(wc -l <"$log")" >>"$work/clicks_$how.txt"
        click_object "$1" "$2" || return 1
        wait_until 15 count_above "$log" "$3" "$before" && return 0
        game_frames 2
        if count_above "$log" "$taken_text" "$taken" || count_above "$log" ": running" "$runs"; then
            wait_until 90 count_above "$log" "$3" "$before"
            return
        fi
    done
    return 1
}

# trail: after a failure, the clicks click_object_until sent, what the test client said besides its
# descriptions, and the end of the game's log, numbered.
trail() {
    echo "== clicks sent ($how)"
    tail -n 30 "$work/clicks_$how.txt" 2>/dev/null
    echo "== the test client ($how)"
    grep -vE '^(object|child) |^ |^[a-z_]+=' "$probe_out" 2>/dev/null | tail -n 20
    echo "== the end of the game's log ($how)"
    grep -n "" "$log" 2>/dev/null | tail -n 60
}

# click_path PATH: a click on the object described on its own (the line "object PATH").
click_path() {
    local point
    point=$(awk -v path="$1" '
        /^object / { mine = ($2 == path) } /^child / { mine = 0 }
        mine && /^global_pos=/ { gsub(",", " "); split(substr($0, 12), p, " "); printf "%d %d\n", p[1], 768 - p[2]; exit }
    ' "$probe_out")
    if [ -z "$point" ]; then
        fail "$how: the test client gave no position for $1"
        return 1
    fi
    # shellcheck disable=SC2086
    click_design $point
}

# unit_joined_or_won PATH: the units board's unit stands under the place in PATH, or the board has
# been won.
unit_joined_or_won() { wait_object "$1" 5 || grep -qF "Minigame: mgame_l08 won" "$log"; }

# solve_units_board: the yard's units board (described in $probe_out) won in three clicks: blue off
# red's home to the spare place, red home, blue home. Each click waits for its unit to stand under
# the new place (the board takes the next click once the move has ended), and a click the board
# did not take is sent again.
solve_units_board() {
    local board=loc_yard.mgame_l08 step place unit
    for step in 1:place_3.blue 2:place_1.red 3:place_2.blue; do
        place=${step%%:*}
        unit=${step#*:}
        for _ in 1 2 3; do
            click_path "$board.place_$place"
            wait_until 30 unit_joined_or_won "$board.$unit" && break
        done
        game_frames 2
    done
}

# enter LOCATION [PATH]: waits for LOCATION to run and appends the test client's description of it
# (at PATH, by default its name) to $probe_out; fails when it never runs.
enter() {
    local path=${2:-$1}
    if ! wait_text "$log" "$1: running" 90; then
        fail "$how: $1 opens"
        return 1
    fi
    ok "$how: $1 opens"
    game_query --wait-for "$path.$(story_item "$1")" --describe "$path" >>"$probe_out" ||
        fail "$how: the test client did not describe $path"
}

# abandon WHAT: the pass cannot go on: the game and the probe are killed, the log kept.
abandon() {
    fail "$how: $1; the rest of the pass is skipped"
    trail
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    cp "$log" "$work/"*_"$how".png "$work/"probe*_"$how".txt "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
}

# find_all LOCATION NAME...: clicks each hidden object and waits for the game to log the find.
find_all() {
    local location=$1 name before
    shift
    for name in "$@"; do
        if click_object_until "$location" "$name" "Hidden objects: found $name" "Hidden objects: found $name"; then
            ok "$how: $location: a click finds $name"
        else
            fail "$how: $location: a click finds $name"
        fi
    done
}

# click_until TEXT N WHAT: clicks a quiet spot until TEXT is logged: each click waits for the game
# to log the next line (a dialog line, a comics page) before the next goes, N clicks at most.
click_until() {
    local lines
    for _ in $(seq 1 "$2"); do
        grep -qF -- "$1" "$log" && break
        lines=$(wc -l <"$log")
        click_design 512 300
        wait_until 5 log_grew "$lines"
    done
    logged "$1" "$3"
}

# log_grew LINES: the log $log holds more than LINES lines.
log_grew() { [ "$(wc -l <"$log")" -gt "$1" ]; }

# slot_field SLOT KEY: the text of the game variable KEY (the scope "global") saved in SLOT.
slot_field() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read() if __import__("os").path.exists(sys.argv[1]) else b""
key = sys.argv[2].encode()
at = data.rfind(struct.pack("<I", len(key)) + key)
if at >= 0:
    at += 4 + len(key)
    (n,) = struct.unpack_from("<I", data, at)
    print(data[at + 4:at + 4 + n].decode(errors="replace"))
PY
}

# slot_location SLOT: the location a saved game continues in: the location name that the two hint
# clocks and the hint table (whose first entry names a location) follow.
slot_location() {
    python3 - "$1" <<'PY'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
for m in re.finditer(rb"(?s)(....)(loc_[a-z0-9_]+)(?=.{8}(....)(....)loc_)", data):
    (n,) = struct.unpack("<I", m.group(1))
    (hints,) = struct.unpack("<I", m.group(3))
    if n == len(m.group(2)) and 0 < hints < 100:
        print(m.group(2).decode())
        break
PY
}

# wait_saved_field SLOT KEY VALUE SECONDS: waits for SLOT to hold VALUE for KEY.
wait_saved_field() {
    for _ in $(seq 1 $(($4 * 5))); do
        [ "$(slot_field "$1" "$2")" = "$3" ] && return 0
        sleep 0.2
    done
    return 1
}

wait_saved_step() { wait_saved_field "$1" story "$2" "$3"; }

# index_names INDEX NAME SLOTFILE: the profile index is whole (its byte sum checks out, version 7)
# and names the profile NAME, current, with the slot file SLOTFILE.
index_names() {
    python3 - "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
(total,) = struct.unpack_from("<Q", data, 0)
body = data[8:]
assert total == sum(body) & 0xFFFFFFFFFFFFFFFF, "byte sum"
at = 0
def u32():
    global at
    (v,) = struct.unpack_from("<I", body, at); at += 4; return v
def wide():
    global at
    n = u32(); s = body[at:at + 2 * n].decode("utf-16-le"); at += 2 * n; return s
assert u32() == 7, "version"
current = wide()
profiles = {}
for _ in range(u32()):
    name = wide(); n = u32(); profiles[name] = body[at:at + n].decode(); at += n
assert at == len(body), "trailing bytes"
assert current == sys.argv[2] and profiles.get(sys.argv[2]) == sys.argv[3], (current, profiles)
PY
}

# new_player_game FOLDER: a new player's first start from FOLDER (no profiles yet, a window): the
# name box takes "Ada", the menu's new game, the medium difficulty. Returns 1, reported, when the
# window never came.
new_player_game() {
    rm -rf "$profiles"
    windowed_config
    start_game "$1"
    if [ -z "$window_id" ]; then
        window_missing "$how" "$log"
        return 1
    fi
    to_menu
    check "$how: the typed name makes the profile" type_name Ada "$log"
    click_until_shown 512 223 window_difficulty || fail "$how: new game never showed the difficulty"
    click_design 322 358
    game_frames 2
    click_until_logged 512 503 "Difficulty: 1 chosen" || fail "$how: the difficulty was not taken"
}

# cheat_keys: the developers' code (the game's config.xml) typed into the main menu's hidden field
# (F10, then Enter) turns the cheat keys on for this run (F4 then charges the hint button at once);
# the window's title tells.
cheat_keys() {
    local code try
    code=$(sed -n 's/.*<cheats code="\([^"]*\)".*/\1/p' "$content/game_pack/config.xml")
    for try in 1 2 3; do
        press F10
        xdotool type --delay 100 "$code"
        game_frames 2
        press Return
        [ "$(xdotool getwindowname "$window_id" 2>/dev/null)" = "cheat mode enabled" ] && return 0
    done
    return 1
}
