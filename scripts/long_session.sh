#!/usr/bin/env bash
# Builds the editor and runs the random session on the real main window for
# a long time: scripts/long_session.sh [ACTIONS] [SEED]
# (100000 actions and the test's own seed by default). A failure prints the
# seed and the action, so that the same run can be replayed.
set -euo pipefail
cd "$(dirname "$0")/.."

actions=${1:-100000}
seed=${2:-}

ZELM_BUILD_TESTS=ON bash scripts/setup.sh
build=${ZELM_BUILD_DIR:-build}

export ZELM_SESSION_ACTIONS="$actions"
if [ -n "$seed" ]; then export ZELM_SESSION_SEED="$seed"; fi
start=$(date +%s.%N)
status=0
QT_QPA_PLATFORM=offscreen "$build/tests/session_tests" || status=$?
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "long session: %.1f s\n", e - s }'
exit "$status"
