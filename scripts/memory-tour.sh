#!/usr/bin/env bash
# The peak memory of one run of the game through the sample: it starts in the hall, walks through
# the door to the yard, opens the steps minigame at the standing stones and solves it, then opens the
# swap minigame at its marker stone, and quits. The run goes through scripts/peak-memory.sh under a
# fresh Xvfb display; the peak (VmHWM) is printed at the end.
#
#     bash scripts/memory-tour.sh [BUILD_FOLDER]      # default: build
set -u

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
export VELMOR_SOURCE_DIR="$source_dir" VELMOR_BINARY_DIR="$build"
export VELMOR_PEAK_REAL_BIN="$build/velmor" VELMOR_BIN="$source_dir/scripts/peak-memory.sh"
source "$source_dir/tests/e2e/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
export VELMOR_PEAK_LOG="$work/peaks.txt"

# field OUT OBJECT KEY: the value of KEY in the probe's description of OBJECT.
field() {
    sed -n "/^object $2\$/,/^object /p" "$1" | sed -n "s/^$3=//p" | head -1
}
# click_object OUT OBJECT [RISE]: clicks the object at its world position (y up), RISE units above.
click_object() {
    local x y
    read -r x y _ <<<"$(tr ',' ' ' <<<"$(field "$1" "$2" global_pos)")"
    [ -n "${y:-}" ] || return 1
    click_design "${x%.*}" $((768 - ${y%.*} - ${3:-0}))
}
step() {
    if wait_text "$log" "$1" 30; then echo "tour: $2"; else
        echo "tour: $2 did not happen"
        tail -20 "$log"
        kill -KILL "$game_pid" 2>/dev/null
        exit 1
    fi
}

cp -r "$content" "$work/folders"
log="$work/folders/log.txt"
out="$work/probe.txt"
export VELMOR_TEST_SOCKET="$work/probe.sock"
"$probe" --socket "$VELMOR_TEST_SOCKET" --timeout 120 --wait-for loc_yard.mg_swap --describe loc_yard.mg_swap \
    --describe loc_yard.stones --wait-for loc_yard.mgame_l12.5 --describe loc_yard.mgame_l12.1 \
    --describe loc_yard.mgame_l12.2 --describe loc_yard.mgame_l12.3 --describe loc_yard.mgame_l12.4 \
    --describe loc_yard.mgame_l12.5 >"$out" 2>&1 &
probe_pid=$!
wait_text "$out" listening 10 || { echo "tour: the probe did not start"; exit 1; }
start_game "$work/folders" -location loc_hall
[ -n "$window_id" ] || { echo "tour: no window"; exit 1; }
step "loc_hall: running" "the hall"
sleep 1
click_design 940 478
step "loc_yard: running" "the yard"
wait_text "$out" "object loc_yard.stones" 20
sleep 1
click_object "$out" loc_yard.stones
step "Minigame: mgame_l12 started" "the steps minigame"
wait_text "$out" "object loc_yard.mgame_l12.5" 20
sleep 1
for click in 1:0 2:1 3:0 4:1 5:0 5:1; do
    click_object "$out" "loc_yard.mgame_l12.${click%:*}" $((${click#*:} * 60))
    sleep 0.6
done
step "Minigame: mgame_l12 stopped" "the steps minigame solved"
sleep 1.5
click_object "$out" loc_yard.mg_swap
step "Minigame: mgame_l22 started" "the swap minigame"
sleep 2
kill "$probe_pid" 2>/dev/null
close_window
echo "tour: the game ended with $exit_code"
for _ in $(seq 1 30); do
    [ -s "$VELMOR_PEAK_LOG" ] && break
    sleep 0.1
done
bash "$source_dir/scripts/peak-memory.sh" summary "$VELMOR_PEAK_LOG"
