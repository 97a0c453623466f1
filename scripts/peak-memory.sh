#!/usr/bin/env bash
# Peak memory (the kernel's high-water mark of resident memory, VmHWM) of the runs of the game.
#
# As a stand-in for the game binary, so that any end-to-end script measures every game it starts:
#
#     VELMOR_PEAK_REAL_BIN=build/velmor VELMOR_PEAK_LOG=/tmp/peak.txt \
#         VELMOR_BIN=$PWD/scripts/peak-memory.sh ... bash tests/e2e/locations.sh
#
# Each run appends one line to $VELMOR_PEAK_LOG: the peak in KiB, the folder it ran in and its
# arguments. The script hands its own process over to the game (exec), so the caller's process id is
# the game's and signals, exit codes and window searches work as with the game itself; a watcher
# beside it reads VmHWM every 50 ms until the process is gone (the mark only grows, so the last
# reading is the peak but for what the last 50 ms before the end may add).
#
#     bash scripts/peak-memory.sh summary /tmp/peak.txt     # the largest run of a log
set -u

if [ "${1:-}" = summary ]; then
    [ -f "${2:-}" ] || { echo "usage: $0 summary LOG" >&2; exit 2; }
    runs=$(wc -l <"$2")
    sort -n "$2" | tail -1 | awk -v n="$runs" '{
        kib = $1; $1 = ""
        printf "largest peak of %d runs: %d KiB (%.1f MiB), the run in%s\n", n, kib, kib / 1024, $0 }'
    exit 0
fi

: "${VELMOR_PEAK_REAL_BIN:?VELMOR_PEAK_REAL_BIN names the velmor binary}"
: "${VELMOR_PEAK_LOG:?VELMOR_PEAK_LOG names the file the peaks are appended to}"

game_pid=$$
run_args="$*"
(
    peak=0
    while [ -r "/proc/$game_pid/status" ]; do
        # The exec starts a new mark: a reading of this script's own is replaced by the game's.
        value=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$game_pid/status" 2>/dev/null)
        [ -n "$value" ] && peak=$value
        sleep 0.05
    done
    echo "$peak $PWD $run_args" >>"$VELMOR_PEAK_LOG"
) </dev/null >/dev/null 2>&1 &
exec "$VELMOR_PEAK_REAL_BIN" "$@"
