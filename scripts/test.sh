#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test.
#   scripts/test.sh          the whole test suite
#   scripts/test.sh --full   also the suite again under AddressSanitizer and
#                            UndefinedBehaviorSanitizer, and a minute of each
#                            fuzzer, then the Windows build and its tests
#                            under Wine (scripts/windows.sh) (what CI runs;
#                            also when CI is set)
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
if [ "${1:-}" = "--full" ] || [ -n "${CI:-}" ]; then full=1; fi

bash scripts/setup.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
(cd "${ZELM_BUILD_DIR:-build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)") >"$log" 2>&1 || status=$?
grep -v -E '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed' "$log"
[ "$status" -eq 0 ] || exit "$status"

if [ "$full" -eq 1 ]; then
  echo
  echo "== The suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers"
  bash scripts/ci_extra.sh
  echo
  echo "== The Windows build, its tests under Wine, and the zip"
  bash scripts/windows.sh
  echo
  tail -n 3 "$log"
fi
