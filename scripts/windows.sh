#!/usr/bin/env bash
# Builds Zelm-Ed for 64-bit Windows and checks it under Wine:
#   1. installs what is missing (MinGW-w64, Wine, Xvfb, xdotool, ...),
#   2. builds static Qt 6 and GoogleTest for MinGW once, cached outside the
#      repository (scripts/windows_qt.sh),
#   3. cross-builds the project into build-windows/,
#   4. runs the whole test suite under Wine (offscreen platform),
#   5. compares zelm-tool.exe with the Linux zelm-tool byte for byte
#      (scripts/windows_compare.sh),
#   6. runs the real zelm-ed.exe under Wine in Xvfb (scripts/windows_smoke.sh),
#   7. packs zelm-ed-<version>-windows-x64.zip,
#   8. makes the installer zelm-ed-<version>-windows-x64-setup.exe and checks
#      it under Wine (scripts/windows_installer.sh),
#   9. builds both programs again from the zip's own source and compares
#      them with the zip's (scripts/windows_reproducible.sh --zip; left out
#      with ZELM_RELINK_CHECK=0, as CI does).
#   scripts/windows.sh [--no-tests]    --no-tests: build and pack only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0
jobs=${ZELM_JOBS:-2}
build=${ZELM_WINDOWS_BUILD_DIR:-build-windows}
windows_start=$(date +%s)
source scripts/stage_time.sh

stage_start "Windows: what is missing installed, Qt and GoogleTest for MinGW (cached)"
bash scripts/install_packages.sh g++-mingw-w64-x86-64-posix ninja-build cmake dpkg-dev perl \
  qt6-base-dev-tools zip
if [ "$run_tests" -eq 1 ]; then
  bash scripts/install_packages.sh libgtest-dev wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick python3
fi

# --- Qt and GoogleTest for MinGW (cached) ------------------------------------
# Its progress goes to the standard error; the prefixes come on its output.
# A build without tests needs no GoogleTest.
qt_args=()
[ "$run_tests" -eq 1 ] || qt_args=(--no-gtest)
prefixes=$(bash scripts/windows_qt.sh "${qt_args[@]}" | grep -E '^(QT_PREFIX|GTEST_PREFIX|QT_SOURCE)=')
qt_prefix=$(sed -n 's/^QT_PREFIX=//p' <<<"$prefixes")
gtest_prefix=$(sed -n 's/^GTEST_PREFIX=//p' <<<"$prefixes")
qt_source=$(sed -n 's/^QT_SOURCE=//p' <<<"$prefixes")
echo "Qt for Windows: $qt_prefix"
stage_end

# --- The project -------------------------------------------------------------
echo "== Cross-building the project in $build/"
stage_start "Windows: the cross-build ($build/)"
# Configured each time (quick when nothing changed), so that a Qt rebuilt
# under a new key is the one used.
if [ "$run_tests" -eq 1 ]; then
  test_options=(-DZELM_BUILD_TESTS=ON -DZELM_GTEST_PREFIX="$gtest_prefix")
else
  test_options=(-DZELM_BUILD_TESTS=OFF)
fi
# The windows preset of CMakePresets.json: the toolchain, Ninja, Release and
# the host's Qt tools; the prefixes are this machine's.
cmake --preset windows -B "$build" -DZELM_QT_PREFIX="$qt_prefix" "${test_options[@]}" >/dev/null
log=$(mktemp)
trap 'rm -f "$log" "$zelm_stage_times_file"' EXIT
if ! nice cmake --build "$build" -j"$jobs" >"$log" 2>&1; then
  grep -E -A12 'FAILED|error' "$log" | head -n 80
  exit 1
fi
grep -E 'warning' "$log" || true

# Each program needs only the DLLs every Windows has.
# api-ms-win-* are the API sets every Windows 10 and later resolves itself.
system_dlls='^(api-ms-win-[a-z0-9-]+|kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|setupapi|netapi32|userenv|wtsapi32|msvcrt|d3d9|d3d11|dxgi|dwrite|d2d1|mpr|authz|winspool\.drv|shcore|crypt32|bcrypt|secur32|rpcrt4|iphlpapi|ntdll)\.(dll|drv)$'
for exe in "$build/window/zelm-ed.exe" "$build/tools/zelm-tool.exe"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -v -E "$system_dlls" || true)
  if [ -n "$foreign" ]; then
    echo "$exe needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done
echo "zelm-ed.exe and zelm-tool.exe need only the system's DLLs"
stage_end

# The programs as they ship (a release build is linked without symbols, see
# cmake/mingw-w64.cmake); the comparison and the smoke run below use these
# very files.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name=zelm-ed-$version-windows-x64
pack=$build/$name
rm -rf "$pack" "$build/$name.zip"
mkdir -p "$pack/licenses"
cp "$build/window/zelm-ed.exe" "$build/tools/zelm-tool.exe" "$pack/"

if [ "$run_tests" -eq 1 ]; then
  # --- Wine ------------------------------------------------------------------
  source scripts/windows_wine.sh
  wine_prepare
  trap 'rm -f "$log" "$zelm_stage_times_file"; wine_finish' EXIT

  echo "== The test suite under Wine"
  stage_start "Windows: the test suite under Wine"
  status=0
  # A test that fails is run once more: Wine has been seen to end a test's
  # process at its very start with no output at all (a run of 0.02 s). A
  # test that fails twice fails the stage; one that needed the second run
  # is named below.
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2) >"$log" 2>&1 || status=$?
  grep -v -E '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed' "$log" | grep -v '^$' | tail -n 200
  [ "$status" -eq 0 ] || exit "$status"
  grep -E 'Test +#[0-9]+: .*\*\*\*Failed' "$log" | sed 's/^/passed on its second run: /' || true
  # Each test skipped here, with the reason it gives.
  awk '/^\[ RUN      \]/ { test = $4 } /: Skipped\r?$/ { getline reason; sub(/\r$/, "", reason); print "skipped on Windows: " test ": " reason }' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
  stage_end

  echo "== zelm-tool.exe against the Linux zelm-tool"
  stage_start "Windows: zelm-tool.exe against the Linux zelm-tool"
  linux_tool=${ZELM_LINUX_TOOL:-${ZELM_BUILD_DIR:-build}/tools/zelm-tool}
  if [ ! -x "$linux_tool" ]; then
    bash scripts/setup.sh
  fi
  bash scripts/windows_compare.sh "$linux_tool" "$pack/zelm-tool.exe"
  stage_end

  echo "== zelm-ed.exe under Wine in Xvfb"
  stage_start "Windows: zelm-ed.exe under Wine in Xvfb"
  bash scripts/windows_smoke.sh "$pack/zelm-ed.exe" "$build/smoke" "$build/smoke/editor-wine.png"
  stage_end
fi

# --- The zip -------------------------------------------------------------------
stage_start "Windows: the zip and the installer"
# A README for Windows users; the project's README.md stays in the source.
sed "s/@VERSION@/$version/g" scripts/windows-readme.txt >"$pack/README.txt"
if [ -f LICENSE ]; then cp LICENSE "$pack/LICENSE.txt"; fi
cp scripts/windows-qt-notice.txt "$pack/QT-NOTICE.txt"
# The source that relinking against another Qt needs (static LGPL Qt).
# From a git checkout, the files git tracks as they are now (with changes not
# yet committed, as they were built); from an unpacked tarball, its files.
if [ -e .git ]; then
  tree=$(git stash create)
  git archive --format=tar.gz --prefix="zelm-ed-$version/" -o "$pack/zelm-ed-$version-source.tar.gz" "${tree:-HEAD}"
else
  tar -czf "$pack/zelm-ed-$version-source.tar.gz" --exclude='./build*' --exclude='./*.zip' --transform "s,^\.,zelm-ed-$version," .
fi
# Qt's licence and those of the libraries built into it.
if [ -n "$qt_source" ] && [ -d "$qt_source" ]; then
  cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$qt_source/LICENSES/GPL-3.0-only.txt" "$pack/licenses/"
  for lib in freetype harfbuzz-ng libpng libjpeg pcre2 zlib double-conversion md4c easing sha3 rfc6234 tinycbor blake2 icc; do
    for f in "$qt_source/src/3rdparty/$lib"/{LICENSE*,LICENCE*,COPYING*,*-license.txt,*_LICENSE}; do
      [ -f "$f" ] && cp "$f" "$pack/licenses/$lib-$(basename "$f")"
    done
  done
else
  cp /usr/share/common-licenses/LGPL-3 "$pack/licenses/LGPL-3.0-only.txt"
  cp /usr/share/common-licenses/GPL-3 "$pack/licenses/GPL-3.0-only.txt"
fi
# Text files with Windows line ends, so that Notepad shows their lines.
for f in "$pack"/*.txt "$pack"/*.md "$pack"/licenses/*; do
  [ -f "$f" ] || continue  # a pattern that matched nothing
  sed -i 's/\r$//; s/$/\r/' "$f"
done
(cd "$build" && find "$name" -exec touch -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}" {} + \
  && zip -q -X -r "$name.zip" "$name")
cp "$build/$name.zip" "$root/$name.zip"
echo "== $name.zip: $(du -h "$root/$name.zip" | cut -f1) ($(unzip -Z1 "$root/$name.zip" | grep -v '/$' | wc -l) files)"
# The installer holds the zip's files, with their times.
installer_test=()
[ "$run_tests" -eq 0 ] || installer_test=(--test "$build/installer")
bash scripts/windows_installer.sh "$pack" "$version" "$root/$name-setup.exe" "${installer_test[@]}"
stage_end
if [ "$run_tests" -eq 1 ]; then
  # The zip as a user unpacks it, into a folder named with spaces, Cyrillic
  # and Japanese: both programs start from its folder.
  stage_start "Windows: the zip's programs from a folder with a long name"
  unpacked_root=$(mktemp -d)
  unpacked="$unpacked_root/Zelm Ed Доски ボード"
  mkdir -p "$unpacked"
  unzip -q "$root/$name.zip" -d "$unpacked"
  wine_prepare
  got=$(cd "$unpacked/$name" && wine ./zelm-tool.exe --version 2>&1 | od -An -c | tr -s ' \n' ' ')
  want=$(printf 'zelm-tool %s\r\n' "$version" | od -An -c | tr -s ' \n' ' ')
  [ "$got" = "$want" ] || { echo "zelm-tool.exe from the zip printed:$got (wanted:$want)" >&2; exit 1; }
  echo "zelm-tool.exe from the zip runs: zelm-tool $version"
  # A board set and its export at paths of 300 characters (as Windows
  # names them), through the zip's zelm-tool.exe.
  long_dir="$unpacked/$(printf 'd%.0s' $(seq 120))"
  mkdir -p "$long_dir"
  windows_dir=$(winepath -w "$long_dir")
  pad=$((300 - ${#windows_dir} - 5))
  long_in="$long_dir/$(printf 'i%.0s' $(seq "$pad")).zbd"
  long_out="$long_dir/$(printf 'o%.0s' $(seq "$pad")).bin"
  { printf '\000\001\377\377'; head -c 108 /dev/zero; } >"$long_in"
  # winepath cuts names past MAX_PATH: the files' Windows names are made here.
  windows_in="$windows_dir\\$(basename "$long_in")"
  windows_out="$windows_dir\\$(basename "$long_out")"
  (cd "$unpacked/$name" && wine ./zelm-tool.exe export "$windows_in" "$windows_out") \
    || { echo "zelm-tool.exe from the zip failed on a path of ${#windows_in} characters" >&2; exit 1; }
  cmp -s "$long_in" "$long_out" || { echo "the export at a 300-character path differs" >&2; exit 1; }
  echo "zelm-tool.exe from the zip exports at paths of ${#windows_out} characters"
  rm -rf "$unpacked_root"
  stage_end
fi
# CI builds each program once: the zip's relink check, which builds both
# programs a second time from the zip's source, runs when this script is run
# by hand (and before a release); scripts/test.sh sets ZELM_RELINK_CHECK=0.
if [ "$run_tests" -eq 1 ] && [ "${ZELM_RELINK_CHECK:-1}" != 0 ]; then
  echo "== Both programs built again from the zip's own source, elsewhere"
  stage_start "Windows: both programs built again from the zip's source"
  bash scripts/windows_reproducible.sh --zip "$root/$name.zip"
  stage_end
fi
echo "Windows stage took $(( $(date +%s) - windows_start )) s"
stage_summary
