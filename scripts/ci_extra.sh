#!/usr/bin/env bash
# The checks beyond the normal build and tests: every test again under the
# address and undefined-behaviour sanitizers, then a minute of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sanitize.sh
bash scripts/fuzz.sh 60
