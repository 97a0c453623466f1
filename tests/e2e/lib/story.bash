# Shared by the playthrough scripts: the player's moves through the sample story (menus, objects
# where the test client saw them, searches, clicks until a log line) and readers of the saved files
# (a slot's story variables and location, the profile index). Source it after lib/common.bash; the
# functions use $how, $log, $window_id and $probe_out of the caller.

# logged TEXT WHAT: waits (up to 40 s) for the game's log to hold TEXT.
logged() {
    if wait_text "$log" "$1" 40; then ok "$how: $2"; else fail "$how: $2"; fi
}

# wait_count TEXT N: waits up to 30 s for the log to hold TEXT on N lines or more.
wait_count() {
    for _ in $(seq 1 300); do
        [ "$(grep -cF -- "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# shot NAME: a screenshot of the display, kept with the failures.
shot() { import -window root "$work/${1}_$how.png" 2>/dev/null; }

# to_menu: clicks through the logo sequence until the main menu is back.
to_menu() {
    for _ in $(seq 1 40); do
        grep -qF "Game: back to the main menu" "$log" && break
        click_design 60 60
        sleep 0.7
    done
    sleep 1.5
}



# quit_by_menu: the main menu's Exit, answered yes; waits for the game to end (sets exit_code).
quit_by_menu() {
    local try
    for try in 1 2 3; do
        click_design 512 648
        sleep 1
        press Return
        wait_text "$log" "Main menu: the player quits" 3 && break
    done
    wait_exit "$game_pid"
}

# start_probe OUT COMMAND...: the test client's listener with the commands, its output in OUT (sets
# probe_pid); the game started next connects to it.
start_probe() {
    local out=$1
    shift
    export VELMOR_TEST_SOCKET="$work/probe.sock"
    rm -f "$VELMOR_TEST_SOCKET"
    "$probe" --socket "$VELMOR_TEST_SOCKET" --timeout 400 "$@" >"$out" 2>&1 &
    probe_pid=$!
    wait_text "$out" listening 10 || fail "$how: the probe did not start listening"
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

# click_object_until PARENT NAME TEXT: clicks the object (at most three times, two seconds apart)
# until the log holds TEXT; a click can land while a closing window still takes it.
click_object_until() {
    for _ in 1 2 3; do
        click_object "$1" "$2" || return 1
        wait_text "$log" "$3" 2 && return 0
    done
    return 1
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

# enter LOCATION [PATH]: waits for LOCATION to run and for the test client's description of it (at
# PATH, by default its name); fails when it never runs.
enter() {
    if ! wait_text "$log" "$1: running" 40; then
        fail "$how: $1 opens"
        return 1
    fi
    ok "$how: $1 opens"
    wait_text "$probe_out" "object ${2:-$1}" 30 || fail "$how: the test client did not describe ${2:-$1}"
    sleep 0.8
}

# abandon WHAT: the pass cannot go on: the game and the probe are killed, the log kept.
abandon() {
    fail "$how: $1; the rest of the pass is skipped"
    kill -KILL "$game_pid" "$probe_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    cp "$log" "$work/"*_"$how".png "$work/"probe*_"$how".txt "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
}

# find_all LOCATION NAME...: clicks each hidden object and waits for the game to log the find.
find_all() {
    local location=$1 name before
    shift
    for name in "$@"; do
        before=$(grep -cF "Hidden objects: found $name" "$log")
        click_object "$location" "$name" || continue
        if wait_count "Hidden objects: found $name" $((before + 1)); then
            ok "$how: $location: a click finds $name"
        else
            fail "$how: $location: a click finds $name"
        fi
        sleep 0.4
    done
}

# click_until TEXT N WHAT: clicks a quiet spot (at most N times, a second apart) until TEXT is logged.
click_until() {
    for _ in $(seq 1 "$2"); do
        grep -qF -- "$1" "$log" && break
        click_design 512 300
        sleep 1.2
    done
    logged "$1" "$3"
}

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
