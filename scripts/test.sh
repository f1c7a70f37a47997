#!/usr/bin/env bash
# Sets up what is missing, builds, runs every test, and starts the editor
# once the way the README's first command does.
#   scripts/test.sh          the whole test suite
#   scripts/test.sh --full   also the suite again under AddressSanitizer and
#                            UndefinedBehaviorSanitizer, a minute of each
#                            fuzzer, the Debian package built and checked
#                            (lintian, hardening-check, the manual pages; as
#                            root also installed, used and removed), and
#                            the Windows build with its tests under Wine and
#                            its zip (scripts/windows.sh); what CI runs, also
#                            when CI is set
#   ZELM_WINDOWS_STAGE=0 scripts/test.sh --full
#                            all of that but the Windows stage
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
if [ "${1:-}" = "--full" ] || [ -n "${CI:-}" ]; then full=1; fi

bash scripts/setup.sh
# The checkers of the desktop entry, the metainfo and the file type.
bash scripts/install_packages.sh desktop-file-utils appstream shared-mime-info
# An X server for the clipboard tests with other programs holding it, one
# of them xclip.
bash scripts/install_packages.sh xvfb xclip
log=$(mktemp)
start_log=$(mktemp)
trap 'rm -f "$log" "$start_log"' EXIT
status=0
(cd "${ZELM_BUILD_DIR:-build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)") >"$log" 2>&1 || status=$?
grep -v -E '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed' "$log"
[ "$status" -eq 0 ] || exit "$status"

# The README's first command, as a newcomer runs it: it must start the editor.
# ZELM_QUIT_AFTER_START makes the window close itself once it is painted.
if QT_QPA_PLATFORM=offscreen ZELM_QUIT_AFTER_START=1 timeout 120 bash scripts/run.sh >"$start_log" 2>&1; then
  echo "bash scripts/run.sh: the editor started and painted its window"
else
  status=$?
  cat "$start_log"
  echo "bash scripts/run.sh did not start the editor (exit status $status)" >&2
  exit 1
fi

if [ "$full" -eq 1 ]; then
  echo
  echo "== The suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers"
  bash scripts/ci_extra.sh
  echo
  echo "== The Debian package"
  bash scripts/check_package.sh --install
  echo
  if [ "${ZELM_WINDOWS_STAGE:-1}" != 0 ]; then
    echo "== The Windows build, its tests under Wine, and the zip"
    bash scripts/windows.sh
    echo
  fi
  tail -n 3 "$log"
fi
