#!/usr/bin/env bash
# Says, for each test of the last CTest run in a build folder that failed, in which phase it failed:
# inside its test body, or after every assertion had passed, while the process was ending (static
# destructors, the sanitizers' exit checks). Reads CTest's own logs; prints nothing when no test failed.
# usage: explain-test-failures.sh BUILD_DIR
set -uo pipefail
dir=${1:?usage: explain-test-failures.sh BUILD_DIR}
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -s "$failed" ] && [ -f "$log" ] || exit 0

# What a test's output says about a failure after its body: the patterns (extended, any case, the
# alternatives split by |), then after the last | the cause.
exit_causes=(
  'LeakSanitizer has encountered a fatal error|LeakSanitizer itself crashed during the exit leak check ("Tracer caught signal"): a sanitizer fault, not a leak'
  'ERROR: LeakSanitizer: detected memory leaks|the exit leak check found leaks (the report above names the allocations)'
  'ERROR: AddressSanitizer|an AddressSanitizer error in static destruction or another thread'
  'runtime error:|undefined behaviour after the test body'
  'WARNING: ThreadSanitizer|a race found by ThreadSanitizer: reported (above) when it happened, it fails the program at exit'
  'segmentation fault|SEGFAULT|Child aborted|a crash in static destruction or another thread'
)

header="== where each failed test failed"
while IFS= read -r line; do
  name=${line#*:}
  [ -n "$name" ] || continue
  # The test's output: from its "N/M Test: NAME" header to the "Test Failed." or "Test Passed." line.
  output=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { inside = (substr($0, index($0, "Test: ") + 6) == name) }
    inside { print }
    inside && /^Test (Failed|Passed)\./ { inside = 0 }' "$log")
  # CTest leaves the failure list of an earlier run in place when every test passes.
  grep -q "^Test Failed\." <<<"$output" || continue
  phase="in the test body (see its assertions above)"
  if grep -q "^\[  PASSED  \]" <<<"$output"; then
    why="a non-zero exit status after the test body"
    for cause in "${exit_causes[@]}"; do
      if grep -qiE "${cause%|*}" <<<"$output"; then
        why=${cause##*|}
        break
      fi
    done
    phase="AT PROCESS EXIT, after every assertion passed: $why"
  fi
  [ -z "$header" ] || { echo "$header"; header=; }
  printf '%s: failed %s\n' "$name" "$phase"
done <"$failed"
