#!/usr/bin/env bash
# Builds zelm-ed.exe and zelm-tool.exe twice from this source, in two build
# folders at different paths, and checks that the stripped programs (as the
# zip ships them) are the same bytes. Run after scripts/windows.sh has built
# Qt; not part of CI (it costs two builds of the programs).
#   scripts/windows_reproducible.sh [FIRST_DIR SECOND_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZELM_JOBS:-2}
first=${1:-build-windows-repro-a}
second=${2:-build-windows-repro-b/deeper}
prefixes=$(bash scripts/windows_qt.sh --print)
qt_prefix=$(sed -n 's/^QT_PREFIX=//p' <<<"$prefixes")
[ -f "$qt_prefix/.complete" ] || { echo "no Qt for Windows yet: run scripts/windows.sh first" >&2; exit 1; }
status=0
for build in "$first" "$second"; do
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DZELM_QT_PREFIX="$qt_prefix" -DZELM_BUILD_TESTS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
  nice cmake --build "$build" -j"$jobs" --target zelm-ed zelm-tool >/dev/null
  x86_64-w64-mingw32-strip -o "$build/zelm-ed.exe" "$build/shell/zelm-ed.exe"
  x86_64-w64-mingw32-strip -o "$build/zelm-tool.exe" "$build/tools/zelm-tool.exe"
done
for exe in zelm-ed.exe zelm-tool.exe; do
  if cmp "$first/$exe" "$second/$exe"; then
    echo "$exe: the same $(stat -c %s "$first/$exe") bytes from both builds (sha256 $(sha256sum <"$first/$exe" | cut -c1-16))"
  else
    echo "$exe differs between $first and $second" >&2
    status=1
  fi
done
exit "$status"
