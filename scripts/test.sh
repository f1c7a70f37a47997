#!/usr/bin/env bash
# Sets up what is missing, builds, runs every test, and starts the editor
# once the way the README's first command does.
#   scripts/test.sh          the whole test suite
#   scripts/test.sh --full   the suite under AddressSanitizer and
#                            UndefinedBehaviorSanitizer instead (build/
#                            then holds the programs and the benchmarks
#                            only: each test is built and run once), a
#                            minute of each
#                            fuzzer, the Debian package built and checked
#                            (lintian, hardening-check, the manual pages; as
#                            root also installed, used and removed), and
#                            the Windows build with its tests under Wine and
#                            its zip (scripts/windows.sh, without the
#                            zip's relink check, which builds the programs
#                            a second time), the fuzzers then running beside
#                            it; what CI runs, also when CI is set
#   ZELM_WINDOWS_STAGE=0 scripts/test.sh --full
#                            all of that but the Windows stage
# A full run builds the Windows Qt (when it is not cached yet) in the
# background from the start, at a low priority: it takes the processor time
# the Linux stages leave, and the Windows stage waits for what is left of it.
# Each stage's wall and CPU time is printed as it ends, and listed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
if [ "${1:-}" = "--full" ] || [ -n "${CI:-}" ]; then full=1; fi
windows=0
if [ "$full" -eq 1 ] && [ "${ZELM_WINDOWS_STAGE:-1}" != 0 ]; then windows=1; fi
source scripts/stage_time.sh
log=$(mktemp)
start_log=$(mktemp)
qt_log=$(mktemp)
qt_pid=
fuzz_log=$(mktemp)
fuzz_pid=
# A background build still running when this script stops is ended: every
# process of its session (ninja gives each compiler a process group of its
# own).
finish() {
  if [ -n "$qt_pid" ] && kill -0 "$qt_pid" 2>/dev/null; then pkill -s "$qt_pid" 2>/dev/null || true; fi
  if [ -n "$fuzz_pid" ]; then pkill -P "$fuzz_pid" 2>/dev/null || true; kill "$fuzz_pid" 2>/dev/null || true; fi
  rm -f "$log" "$start_log" "$qt_log" "$fuzz_log" "$zelm_stage_times_file"
}
trap finish EXIT
run_start=$(date +%s)

if [ "$windows" -eq 1 ]; then
  # A session of its own, so that it can be ended as a whole. Then what the
  # Windows stage installs and the Wine prefix, which take only the network
  # and the disk.
  # Its processes' own nice value does not lower it against the Linux
  # stages: where the kernel groups processes by session (autogroup, on by
  # default), the groups share the processor evenly whatever their
  # processes' nice values, so the new session's group is made nice itself.
  setsid bash -c 'set -e
    echo 10 >/proc/self/autogroup 2>/dev/null || true
    bash scripts/windows_qt.sh
    bash scripts/install_packages.sh wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick python3 zip nsis
    source scripts/windows_wine.sh; wine_prepare; wine_finish' >"$qt_log" 2>&1 &
  qt_pid=$!
fi

stage_start "The Linux build (what is missing installed, build/)"
if [ "$full" -eq 1 ]; then ZELM_BUILD_TESTS=OFF bash scripts/setup.sh; else ZELM_BUILD_TESTS=ON bash scripts/setup.sh; fi
# The checkers of the desktop entry, the metainfo and the file type.
bash scripts/install_packages.sh desktop-file-utils appstream shared-mime-info
# An X server for the clipboard tests with other programs holding it, one
# of them xclip.
bash scripts/install_packages.sh xvfb xclip
stage_end

status=0
if [ "$full" -eq 0 ]; then
  stage_start "The Linux test suite"
  (cd "${ZELM_BUILD_DIR:-build}" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure -j"$(nproc)") >"$log" 2>&1 || status=$?
  grep -v -E '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed' "$log"
  [ "$status" -eq 0 ] || exit "$status"
  stage_end
fi

# The README's first command, as a newcomer runs it: it must start the editor.
# ZELM_QUIT_AFTER_START makes the window close itself once it is painted.
stage_start "The editor's start (bash scripts/run.sh)"
if QT_QPA_PLATFORM=offscreen ZELM_QUIT_AFTER_START=1 timeout 120 bash scripts/run.sh >"$start_log" 2>&1; then
  echo "bash scripts/run.sh: the editor started and painted its window"
else
  status=$?
  cat "$start_log"
  echo "bash scripts/run.sh did not start the editor (exit status $status)" >&2
  exit 1
fi
stage_end

if [ "$full" -eq 1 ]; then
  echo
  echo "== The test suite, under AddressSanitizer and UndefinedBehaviorSanitizer"
  stage_start "The sanitizer build and the test suite (build-asan/)"
  bash scripts/sanitize.sh >"$log" 2>&1 || status=$?
  grep -v -E '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed' "$log"
  [ "$status" -eq 0 ] || exit "$status"
  stage_end
  if [ "$windows" -eq 0 ]; then
    echo
    echo "== A minute of each fuzzer"
    stage_start "The fuzzers (build-fuzz/)"
    bash scripts/fuzz.sh 60
    stage_end
  fi
  echo
  echo "== The Debian package"
  stage_start "The Debian package: built, checked, installed, used, removed"
  bash scripts/check_package.sh --install
  stage_end
  echo
  if [ "$windows" -eq 1 ]; then
    stage_start "The rest of the Windows Qt build and the Wine set-up (in the background since the start)"
    qt_status=0
    wait "$qt_pid" || qt_status=$?
    qt_pid=
    grep -v '^QT_PREFIX=\|^GTEST_PREFIX=\|^QT_SOURCE=' "$qt_log" || true
    if [ "$qt_status" -ne 0 ]; then
      echo "The Windows Qt build failed (exit status $qt_status)" >&2
      exit 1
    fi
    stage_end
    # The fuzzers run beside the Windows stage: its comparison, smoke run and
    # installer run one process at a time and leave a core to them.
    bash scripts/fuzz.sh 60 >"$fuzz_log" 2>&1 &
    fuzz_pid=$!
    echo "== The Windows build, its tests under Wine, and the zip (a minute of each fuzzer beside it)"
    stage_start "The Windows stage (scripts/windows.sh)"
    ZELM_RELINK_CHECK=0 bash scripts/windows.sh
    stage_end
    echo
    echo "== A minute of each fuzzer"
    stage_start "The rest of the fuzzers (build-fuzz/, beside the Windows stage)"
    fuzz_status=0
    wait "$fuzz_pid" || fuzz_status=$?
    fuzz_pid=
    cat "$fuzz_log"
    [ "$fuzz_status" -eq 0 ] || exit "$fuzz_status"
    stage_end
    echo
  fi
  echo "The whole run: $(( $(date +%s) - run_start )) s"
  stage_summary
  tail -n 3 "$log"
fi
