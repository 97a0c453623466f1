#!/usr/bin/env bash
# The failure explainer on made-up CTest logs: a failure in the test body, one at process exit for
# each cause it names, and the failure list CTest leaves behind after a clean run.
source "$(dirname "$0")/lib/script-test.sh"
explain="$root/scripts/explain-test-failures.sh"
mkdir -p "$scratch/Testing/Temporary"
log="$scratch/Testing/Temporary/LastTest.log"
failed="$scratch/Testing/Temporary/LastTestsFailed.log"

# section NUMBER NAME RESULT OUTPUT...: one test's part of LastTest.log, as CTest writes it.
section() {
  local number=$1 name=$2 result=$3
  shift 3
  printf '%s/9 Testing: %s\n%s/9 Test: %s\nCommand: "/x/tests_scene"\nDirectory: /x\n' "$number" "$name" "$number" "$name"
  printf 'Output:\n----------------------------------------------------------\n'
  printf '%s\n' "$@"
  printf '<end of output>\nTest time =   0.40 sec\n----------------------------------------------------------\n'
  printf 'Test %s.\n"%s" end time: Dec 14 22:20 UTC\n' "$result" "$name"
}

{
  section 1 Suite.BodyFails Failed '[ RUN      ] Suite.BodyFails' 'x.cpp:3: Failure' '[  FAILED  ] 1 test.'
  section 2 Suite.TracerCrash Failed '[  PASSED  ] 1 test.' 'Tracer caught signal 11: addr=0x1510' \
    '==1==LeakSanitizer has encountered a fatal error.'
  section 3 Suite.Leaks Failed '[  PASSED  ] 1 test.' '==1==ERROR: LeakSanitizer: detected memory leaks'
  section 4 Suite.ExitCode Failed '[  PASSED  ] 1 test.'
  section 6 Suite.PassedNow Passed '[  PASSED  ] 1 test.'
  section 7 Suite.BodyFailsLong Failed '[ RUN      ] Suite.BodyFailsLong' '[  FAILED  ] 1 test.'
  section 8 Suite.Crash Failed '[  PASSED  ] 1 test.' 'Segmentation fault'
  section 9 Suite.Race Failed '==================' 'WARNING: ThreadSanitizer: data race (pid=1)' \
    '[  PASSED  ] 1 test.' 'ThreadSanitizer: reported 1 warnings'
} >"$log"
printf '1:Suite.BodyFails\n2:Suite.TracerCrash\n3:Suite.Leaks\n4:Suite.ExitCode\n6:Suite.PassedNow\n8:Suite.Crash\n9:Suite.Race\n' >"$failed"

output=$(bash "$explain" "$scratch")
# test name | text its line must contain ('-' when the test must not be listed)
expectations=(
  'Suite.BodyFails|failed in the test body'
  'Suite.TracerCrash|AT PROCESS EXIT, after every assertion passed: LeakSanitizer itself crashed'
  'Suite.Leaks|AT PROCESS EXIT, after every assertion passed: the exit leak check found leaks'
  'Suite.ExitCode|AT PROCESS EXIT, after every assertion passed: a non-zero exit status'
  'Suite.PassedNow|-'
  'Suite.BodyFailsLong|-'
  'Suite.Crash|AT PROCESS EXIT, after every assertion passed: a crash in static destruction'
  'Suite.Race|AT PROCESS EXIT, after every assertion passed: a race found by ThreadSanitizer'
)
for entry in "${expectations[@]}"; do
  IFS='|' read -r name expected <<<"$entry"
  line=$(grep "^$name: " <<<"$output")
  if [ "$expected" = - ]; then
    [ -z "$line" ] || fail "$name is listed: $line"
  elif [[ "$line" != *"$expected"* ]]; then
    fail "$name: expected '$expected', got '$line'"
  fi
done

# A clean run with the old failure list left in place prints nothing.
section 1 Suite.BodyFails Passed '[  PASSED  ] 1 test.' >"$log"
printf '1:Suite.BodyFails\n' >"$failed"
clean=$(bash "$explain" "$scratch")
[ -z "$clean" ] || fail "a clean run printed: $clean"

finish "all cases pass"
