#!/usr/bin/env bash
# Builds and runs every test: the layering check; one clang build with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzing instrumentation, which runs the fuzz smoke runs and the
# unit tests; one clang build with ThreadSanitizer (built beside those unit tests), which runs the
# unit tests that start threads; last the normal build with g++ (the game and its tools as
# released, and the unit-test and benchmark sources, checked only) with the end-to-end and script
# tests: what those tests run on is built beside the thread tests, the rest beside the scripts. The unit tests run in the two sanitizer builds only: running them a third time
# would add a quarter to the time on a two-core machine; checking them with g++ keeps the tests,
# too, warning-free with both compilers.
# It closes with the time of each stage and then the normal build's CTest summary, which CI reads
# as the last lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# Stage timing: wall-clock seconds and the CPU seconds of the commands each stage ran.
stage_names=()
stage_times=()
ticks=$(getconf CLK_TCK)
run_start=$(date +%s.%N)
child_cpu() {  # user + system seconds of every finished child of this shell (cutime + cstime)
  awk -v t="$ticks" '{ printf "%.1f", ($16 + $17) / t }' "/proc/$$/stat"
}
stage() {  # stage NAME COMMAND...: runs the command and records its times, failed or not
  local name=$1 start cpu status=0
  shift
  echo "== $name"
  start=$(date +%s.%N)
  cpu=$(child_cpu)
  "$@" || status=$?
  [ "$status" -eq 0 ] || name="$name (failed)"
  stage_names+=("$name")
  stage_times+=("$(awk -v s="$start" -v e="$(date +%s.%N)" -v c0="$cpu" -v c1="$(child_cpu)" \
    'BEGIN { printf "%7.0f s wall %7.0f s CPU", e - s, c1 - c0 }')")
  return "$status"
}

# The sanitizer build: clang, lightly optimised libraries and fuzz targets with line tables for the
# reports; the test programs unoptimised, as their own code costs more to optimise than to run. Both
# clang builds precompile the standard headers and link with lld, which links a sanitized test
# program in a quarter of the default linker's time.
fast_linker="-fuse-ld=lld"
sanitizer_build() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DVELMOR_FUZZ=ON -DVELMOR_TESTS=ON -DVELMOR_E2E=OFF -DVELMOR_BENCH=OFF -DVELMOR_WERROR=ON \
    -DVELMOR_PCH=ON -DVELMOR_TEST_COMPILE_OPTIONS=-O0 "-DCMAKE_EXE_LINKER_FLAGS=$fast_linker" >/dev/null &&
    cmake --build "$root/build-san" -j "$jobs"
}
fuzz_smoke() { (cd "$root/build-san" && ctest -L fuzz --output-on-failure -j "$jobs"); }
# intercept_tls_get_addr=0: the runtime's own record of dynamically loaded thread-local blocks is
# wrong for a module the OpenGL driver loads (a bogus range it then reads at the exit leak check, a
# crash reported as "Tracer caught signal 11"). Those blocks are heap allocations reachable from the
# thread's own TLS, so the leak check still sees everything they point to.
san_options="detect_leaks=1:intercept_tls_get_addr=0"
# The unit tests often wait (for a loader thread, a sound's stream, a time-out they check), so twice
# as many run at once as there are cores.
unit_jobs=$((2 * jobs))
sanitizer_unit_tests() {
  local status=0
  (cd "$root/build-san" && ASAN_OPTIONS=$san_options UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -L unit --output-on-failure -j "$unit_jobs") || status=$?
  bash "$root/scripts/explain-test-failures.sh" "$root/build-san"
  return "$status"
}
# The thread-sanitizer build: clang, the libraries lightly optimised, and only the test programs of
# the tests that start threads (the list in tests/CMakeLists.txt), unoptimised.
tsan_build() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DVELMOR_TSAN=ON -DVELMOR_TESTS=ON -DVELMOR_E2E=OFF -DVELMOR_BENCH=OFF -DVELMOR_WERROR=ON \
    -DVELMOR_PCH=ON -DVELMOR_TEST_COMPILE_OPTIONS=-O0 "-DCMAKE_EXE_LINKER_FLAGS=$fast_linker" >/dev/null &&
    cmake --build "$root/build-tsan" -j "$jobs" --target velmor_thread_tests
}
# A race fails its test program at exit (status 66) after the report; the suppressions name only
# races inside system libraries.
tsan_options="suppressions=$root/scripts/tsan-suppressions.txt:second_deadlock_stack=1"
thread_tests() {
  local status=0
  (cd "$root/build-tsan" && TSAN_OPTIONS=$tsan_options ctest -L threads --output-on-failure -j "$unit_jobs") || status=$?
  bash "$root/scripts/explain-test-failures.sh" "$root/build-tsan"
  return "$status"
}
# The normal build, with g++: the game, libraries and tools as released, and the unit-test programs
# and the benchmarks checked for g++'s warnings (warnings are errors) but neither built nor run
# here: g++ parses and instantiates them as a compile does, without generating code
# (VELMOR_TESTS_CHECK_ONLY, VELMOR_BENCH_CHECK_ONLY; the tests over precompiled headers). That
# changes neither the libraries nor the game.
# The code is optimised as released but carries no debug information here: nothing in this stage
# reads it, and writing it takes an eighth of the compile time.
normal_build() {
  CC=gcc CXX=g++ cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    -DVELMOR_TESTS=ON -DVELMOR_TESTS_CHECK_ONLY=ON -DVELMOR_BENCH_CHECK_ONLY=ON -DVELMOR_PCH=ON "-DVELMOR_TEST_COMPILE_OPTIONS=-O0;-g0" >/dev/null &&
    cmake --build "$root/build" -j "$jobs" --target velmor_e2e_ready
}
# The rest of the normal build (the checked test and benchmark sources, the tools no test runs):
# nothing the end-to-end scripts run on, so it is built beside them, niced, so that it takes the
# processor time the games leave rather than slowing the games' answers.
normal_build_rest() { nice -n 10 cmake --build "$root/build" -j "$jobs"; }

# beside WAITING BUILD: runs the tests of WAITING with the build BUILD beside them, and fails when
# either fails. Those tests mostly wait (on two cores the sanitized unit tests keep about half the
# processor time busy, the thread-sanitized ones less, the test games two thirds), so a build
# beside them takes what they leave instead of waiting for them. The build's output follows the
# tests'.
beside() {
  local waiting=$1 build=$2 log pid status=0
  log=$(mktemp)
  "$build" >"$log" 2>&1 &
  pid=$!
  "$waiting" || status=$?
  wait "$pid" || { status=1; echo "$build failed:"; }
  cat "$log"
  rm -f "$log"
  return "$status"
}

stage "packages" bash "$root/scripts/install-deps.sh"
stage "layering of src/" bash "$root/scripts/check-layers.sh"
stage "sanitizer build (clang, ASan + UBSan + fuzzing)" sanitizer_build
stage "fuzz smoke runs" fuzz_smoke
stage "unit tests under the sanitizers; TSan build beside" beside sanitizer_unit_tests tsan_build
stage "unit tests under TSan; the game's build (g++) beside" beside thread_tests normal_build

# The normal build's tests but the unit tests (label "unit"), which ran under the sanitizers; their
# summary is printed again after the stage times, so that it stays the last thing in the output.
ctest_log="$root/build/ctest-all.log"
status=0
# A game's time goes mostly to waiting for its own clock (animations, fades, movies), and a game of
# the tests presents at most 15 frames a second: on two cores three games at once take about as long
# each as one alone, so at least three run together (each e2e test counts two of CTest's slots).
e2e_jobs=$(( jobs < 6 ? 6 : jobs ))
e2e_tests() {
  (cd "$root/build" && ctest -LE unit --output-on-failure -j "$e2e_jobs" 2>&1 | tee "$ctest_log"; exit "${PIPESTATUS[0]}")
}
stage "end-to-end and script tests; the rest of the normal build beside" beside e2e_tests normal_build_rest || status=$?
bash "$root/scripts/explain-test-failures.sh" "$root/build"

echo
echo "== time of each stage (${jobs} cores)"
width=10
for name in "${stage_names[@]}"; do
  [ "${#name}" -le "$width" ] || width=${#name}
done
for i in "${!stage_names[@]}"; do
  printf '%-*s %s\n' "$width" "${stage_names[$i]}" "${stage_times[$i]}"
done
printf '%-*s %s\n' "$width" "whole run" "$(awk -v s="$run_start" -v e="$(date +%s.%N)" -v c="$(child_cpu)" \
  'BEGIN { printf "%7.0f s wall %7.0f s CPU", e - s, c }')"
echo
sed -n -E '/^[0-9]+% tests passed/,$p' "$ctest_log"
exit "$status"
