#!/usr/bin/env bash
# Builds the programs and every test, the GUI tests included (not the
# benchmarks, which build/ has), with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs the tests there; leaks
# are checked, apart from one-time allocations inside system libraries.
# The preset compiles at -Og -g1: under the sanitizers -O2 -g took two and a
# half times as long to compile (26 s against 10 s for one window test), and
# the stack traces keep their file names and lines.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${ZELM_ASAN_BUILD_DIR:-$root/build-asan}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset sanitize -B "$build" >"$log" 2>&1 \
    || { cat "$log"; exit 1; }
fi
if ! cmake --build "$build" -j"$(nproc)" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -i -E 'warning|error' "$log" || true

cd "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
ctest --no-tests=error --output-on-failure -j"$(nproc)"
