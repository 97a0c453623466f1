#!/usr/bin/env bash
# The peak-memory stand-in on a made-up game: the game keeps the caller's process id and its exit
# code, each run logs its own high-water mark with its folder and arguments, and the summary names
# the largest run.
source "$(dirname "$0")/lib/script-test.sh"
stand_in="$root/scripts/peak-memory.sh"

# The made-up game: prints its process id, holds MIB mebibytes for a moment and lets them go, then
# runs half a second more (a peak is not what the game holds at its end) and exits with CODE.
cat >"$scratch/game" <<'GAME'
#!/bin/bash
echo "$$" >"$PWD/pid.txt"
held=$(head -c $(($1 * 1048576)) /dev/zero | tr '\0' x)
length=${#held}
sleep 0.2
unset held
sleep 0.5
[ "$length" -gt 0 ] && exit "$2"
GAME
chmod +x "$scratch/game"
export VELMOR_PEAK_REAL_BIN="$scratch/game" VELMOR_PEAK_LOG="$scratch/peaks.txt"

# size in MiB | exit code
for run in "8|0" "64|3"; do
  IFS='|' read -r mib code <<<"$run"
  mkdir -p "$scratch/run$mib"
  (cd "$scratch/run$mib" && exec "$stand_in" "$mib" "$code") &
  pid=$!
  wait "$pid"
  status=$?
  [ "$status" = "$code" ] || fail "$mib MiB: exit code $status, not $code"
  [ "$(cat "$scratch/run$mib/pid.txt" 2>/dev/null)" = "$pid" ] || fail "$mib MiB: the game did not keep the caller's process id"
done
# The watcher writes its line once it sees the process gone.
for _ in $(seq 1 50); do
  [ "$(wc -l <"$scratch/peaks.txt" 2>/dev/null || echo 0)" -ge 2 ] && break
  sleep 0.1
done
small=$(grep " $scratch/run8 8 0\$" "$scratch/peaks.txt" | cut -d' ' -f1)
large=$(grep " $scratch/run64 64 3\$" "$scratch/peaks.txt" | cut -d' ' -f1)
[ -n "$small" ] && [ -n "$large" ] || fail "a run's line is missing: $(cat "$scratch/peaks.txt" 2>/dev/null)"
# The string of 64 MiB is held at least once in the game's memory; the small run stays far below.
[ "${large:-0}" -ge 65536 ] || fail "the 64 MiB run logged ${large:-nothing} KiB"
[ "${small:-0}" -gt 0 ] && [ "${small:-0}" -lt 65536 ] || fail "the 8 MiB run logged ${small:-nothing} KiB"
summary=$(bash "$stand_in" summary "$scratch/peaks.txt")
grep -qF "largest peak of 2 runs: ${large:-?} KiB" <<<"$summary" && grep -qF "$scratch/run64 64 3" <<<"$summary" ||
  fail "the summary does not name the largest run: $summary"

finish "every case behaves"
