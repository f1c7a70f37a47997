#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# configures and builds the project in build/. Quiet when all is there.
#   ZELM_BUILD_TESTS=ON|OFF scripts/setup.sh   also sets whether build/ holds
#                                             the tests (scripts/test.sh sets
#                                             it); unset, build/ keeps what it
#                                             has, the tests for a new one
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_packages.sh cmake g++ make qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev qt6-qpa-plugins pkg-config libxcb1-dev

build=${ZELM_BUILD_DIR:-build}
tests=()
[ -n "${ZELM_BUILD_TESTS:-}" ] && tests=(-DZELM_BUILD_TESTS="$ZELM_BUILD_TESTS")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default -B "$build" "${tests[@]}" >/dev/null
elif [ ${#tests[@]} -gt 0 ]; then
  cmake -B "$build" "${tests[@]}" >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$build" -j"$(nproc)" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -i -E 'warning|error' "$log" || true
