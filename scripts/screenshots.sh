#!/usr/bin/env bash
# Remakes docs/editor-100.png, docs/editor-300.png and docs/overview.png, offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p docs
"${ZELM_BUILD_DIR:-build}/window/zelm-screenshot" docs
echo "docs/editor-100.png docs/editor-300.png docs/overview.png"
