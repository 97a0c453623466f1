# Shared by the end-to-end scripts: running under Xvfb, the pass/fail tally, and waiting for the
# game's window and for a process to end. Source it after `set -u`.

# Re-runs the calling script under a fresh Xvfb display unless it already runs under one.
run_under_xvfb() {
    if [ -z "${VELMOR_IN_XVFB:-}" ]; then
        export VELMOR_IN_XVFB=1
        exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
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
# Prints the tally and gives the script's result.
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
}

# Waits up to 30 s for the game's window to be viewable; prints its id.
wait_window() {
    local id=""
    for _ in $(seq 1 300); do
        id=$(xdotool search --class Velmor_survey 2>/dev/null | head -1)
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits up to 30 s for process $1 to end; sets exit_code to its code, or "running" (then kills it).
wait_exit() {
    local pid=$1
    for _ in $(seq 1 300); do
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
