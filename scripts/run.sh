#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor; arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec "${ZELM_BUILD_DIR:-build}/window/zelm-ed" "$@"
