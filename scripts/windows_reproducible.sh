#!/usr/bin/env bash
# Checks that zelm-ed.exe and zelm-tool.exe come out as the same bytes from
# every build of one source, wherever it is built. Run after
# scripts/windows.sh has built Qt.
#   scripts/windows_reproducible.sh [FIRST_DIR SECOND_DIR]
#       builds both programs twice from this source, in two build folders at
#       different paths, and compares them
#   scripts/windows_reproducible.sh --zip ZIP
#       does what the zip's QT-NOTICE.txt tells a user who relinks: unpacks
#       the zip and its source tarball into a fresh folder outside the project
#       (no git there), builds both programs with CMake alone without the
#       tests (-DZELM_BUILD_TESTS=OFF, so no GoogleTest) against the cached
#       Qt, and compares them with the zip's exes; scripts/windows.sh runs
#       this on the zip it packs
# The programs are shipped as they are linked (cmake/mingw-w64.cmake links a
# release build without symbols and without a time stamp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZELM_JOBS:-2}
prefixes=$(bash scripts/windows_qt.sh --print)
qt_prefix=$(sed -n 's/^QT_PREFIX=//p' <<<"$prefixes")
[ -f "$qt_prefix/.complete" ] || { echo "no Qt for Windows yet: run scripts/windows.sh first" >&2; exit 1; }

# build SOURCE BUILD: the two programs from SOURCE in BUILD, as the notice's
# CMake commands build them.
build() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-w64.cmake" \
    -DZELM_QT_PREFIX="$qt_prefix" -DZELM_BUILD_TESTS=OFF \
    -DQT_HOST_PATH=/usr >/dev/null
  nice cmake --build "$2" -j"$jobs" --target zelm-ed zelm-tool >/dev/null
}

# same A B WHAT: whether the exes A and B are the same bytes.
same() {
  if cmp -s "$1" "$2"; then
    echo "$3: the same $(stat -c %s "$1") bytes (sha256 $(sha256sum <"$1" | cut -d' ' -f1))"
  else
    echo "$3 differs: $1 and $2 (first differences, offset and octal bytes:)" >&2
    cmp -l "$1" "$2" | head -n 8 >&2 || true
    return 1
  fi
}

status=0
if [ "${1:-}" = "--zip" ]; then
  zip=$(realpath "${2:?usage: $0 --zip ZIP}")
  start=$(date +%s)
  work=$(mktemp -d /tmp/zelm-ed-relink.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && unzip -q "$zip")
  name=$(basename "$zip" .zip)
  tarball=$(find "$work/$name" -maxdepth 1 -name 'zelm-ed-*-source.tar.gz' | head -n1)
  [ -n "$tarball" ] || { echo "$zip holds no source tarball" >&2; exit 1; }
  tar -C "$work" -xzf "$tarball"
  source_dir=$work/$(basename "$tarball" -source.tar.gz)
  [ -f "$source_dir/CMakeLists.txt" ] || { echo "the tarball does not unpack into $(basename "$source_dir")/" >&2; exit 1; }
  # Nothing outside the unpacked source may take part: no git above it.
  if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    echo "$source_dir is inside a git work tree" >&2
    exit 1
  fi
  build "$source_dir" "$source_dir/build-windows"
  same "$work/$name/zelm-ed.exe" "$source_dir/build-windows/window/zelm-ed.exe" "zelm-ed.exe from the zip's source" || status=1
  same "$work/$name/zelm-tool.exe" "$source_dir/build-windows/tools/zelm-tool.exe" "zelm-tool.exe from the zip's source" || status=1
  echo "the zip's source built and compared in $(( $(date +%s) - start )) s"
  exit "$status"
fi

first=${1:-build-windows-repro-a}
second=${2:-build-windows-repro-b/deeper}
for dir in "$first" "$second"; do
  build "$root" "$dir"
done
for exe in window/zelm-ed.exe tools/zelm-tool.exe; do
  same "$first/$exe" "$second/$exe" "$(basename "$exe") from $first and $second" || status=1
done
exit "$status"
