#!/usr/bin/env bash
# The end-to-end scripts' scratch folder: it stays while the script runs, however many of the
# script's children a signal ends before they have become their command (the watch of a query ends
# its probe that way when the game has gone), and it goes when the script ends, normally or by a
# signal.
source "$(dirname "$0")/lib/script-test.sh"

# The made-up end-to-end script: makes its scratch folder, names it in $scratch/work.N, then starts
# ROUNDS children that another child ends with SIGTERM at once, and stops at the first round that
# finds the folder gone. With HOLD it waits for a signal at the end instead of exiting.
cat >"$scratch/script.sh" <<'SCRIPT'
set -u
source "$VELMOR_SOURCE_DIR/tests/e2e/lib/common.bash"
make_work
echo "$work" >"$1"
for round in $(seq 1 "$2"); do
    sleep 1 >"$work/query.txt" 2>&1 &
    query=$!
    (kill "$query" 2>/dev/null) &
    watch=$!
    wait "$query" 2>/dev/null
    wait "$watch" 2>/dev/null
    if [ ! -d "$work" ]; then
        echo "gone at round $round"
        exit 1
    fi
done
[ -z "${3:-}" ] || { echo held >"$1.held"; sleep 60; }
exit 0
SCRIPT
export VELMOR_BIN=/bin/false VELMOR_BINARY_DIR="$scratch" VELMOR_SOURCE_DIR="$root"

# Four at once, so that the children's starts meet the signals at every point of a fork.
pids=()
for n in 1 2 3 4; do
  bash "$scratch/script.sh" "$scratch/work.$n" 60 >"$scratch/out.$n" 2>/dev/null &
  pids+=($!)
done
for n in 1 2 3 4; do
  wait "${pids[$((n - 1))]}" || fail "script $n lost its scratch folder while it ran ($(cat "$scratch/out.$n"))"
  work=$(cat "$scratch/work.$n" 2>/dev/null)
  [ -n "$work" ] && [ ! -e "$work" ] || fail "script $n left its scratch folder ($work) when it ended"
done

# A script ended by SIGTERM removes its folder too.
bash "$scratch/script.sh" "$scratch/work.t" 1 hold >/dev/null 2>&1 &
held=$!
for _ in $(seq 1 100); do
  [ -e "$scratch/work.t.held" ] && break
  sleep 0.1
done
kill -TERM "$held"
wait "$held" 2>/dev/null
work=$(cat "$scratch/work.t" 2>/dev/null)
[ -n "$work" ] && [ ! -e "$work" ] || fail "a script ended by SIGTERM left its scratch folder ($work)"

finish
