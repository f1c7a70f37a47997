#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# configures and builds the project in build/. Quiet when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_packages.sh cmake g++ make qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev qt6-qpa-plugins pkg-config libxcb1-dev

build=${ZELM_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default -B "$build" >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$build" -j"$(nproc)" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -i -E 'warning|error' "$log" || true
