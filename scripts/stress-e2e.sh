#!/usr/bin/env bash
# Runs the end-to-end suite on a loaded machine: twice as many busy loops as cores, nice'd
# (VELMOR_STRESS_NICE, 10 by default: they still take a large share of every core), spin beside
# "ctest -L e2e" in a build folder, for the given number of runs. The end-to-end
# scripts wait for states the game reports, so they must pass however slowly its frames come.
#   bash scripts/stress-e2e.sh BUILD_FOLDER [RUNS [CTEST ARGS...]]
# It prints each run's CTest summary and, last, how many runs passed out of how many; the exit
# status is 0 only when every run passed.
set -u
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_FOLDER [RUNS [CTEST ARGS...]]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-1}
shift
[ $# -gt 0 ] && shift
case "$runs" in '' | *[!0-9]* | 0)
    echo "$0: RUNS must be a positive number" >&2
    exit 2
    ;;
esac

busy=()
stop_load() {
    [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
    wait "${busy[@]}" 2>/dev/null
    busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

cores=$(nproc)
for _ in $(seq 1 $((2 * cores))); do
    nice -n "${VELMOR_STRESS_NICE:-10}" bash -c 'while :; do :; done' &
    busy+=($!)
done
echo "$((2 * cores)) busy loops on $cores cores"

passes=0
for run in $(seq 1 "$runs"); do
    echo "== run $run of $runs"
    if (cd "$build" && ctest -L e2e --output-on-failure "$@"); then
        passes=$((passes + 1))
    fi
done
stop_load
echo "$passes of $runs runs passed under load"
[ "$passes" = "$runs" ]
