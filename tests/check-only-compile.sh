#!/bin/sh
# Compiler launcher of the unit-test programs and the benchmarks when they are only checked
# (VELMOR_TESTS_CHECK_ONLY, VELMOR_BENCH_CHECK_ONLY):
# runs the compiler with -fsyntax-only, which parses, instantiates and warns as the unoptimised
# compile does but generates no code, and leaves an empty object file in place of the output for
# the build tool. A precompiled header is still made for real: the checks of the sources use it.
out=
prev=
for arg in "$@"; do
    [ "$prev" = -o ] && out=$arg
    prev=$arg
done
case $out in
*.gch | *.pch | '') exec "$@" ;;
esac
"$@" -fsyntax-only || exit
: >"$out"
