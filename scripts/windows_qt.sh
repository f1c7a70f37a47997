#!/usr/bin/env bash
# Builds static Qt 6 and GoogleTest for x86_64-w64-mingw32 once and caches
# them outside the repository; a cached build is used as it is.
#   scripts/windows_qt.sh            build what is missing, print the two
#                                    prefixes (QT_PREFIX=..., GTEST_PREFIX=...)
#   scripts/windows_qt.sh --print    only print the prefixes (and QT_SOURCE=...)
#   scripts/windows_qt.sh --no-gtest build Qt only (for a build without tests)
# Qt comes from Debian's own qt6-base source package, fetched through a private
# deb-src list (the system's apt lists stay untouched); the host's Qt tools
# (qt6-base-dev-tools, same version) do the code generation.
# The cache folder is /var/cache/zelm-ed as root, else $XDG_CACHE_HOME/zelm-ed
# (or ZELM_WINDOWS_CACHE); each build sits in a folder named by the version and
# a short hash of its configure options.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${ZELM_JOBS:-2}

if [ -n "${ZELM_WINDOWS_CACHE:-}" ]; then
  cache=$ZELM_WINDOWS_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/zelm-ed
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/zelm-ed
fi
mkdir -p "$cache"

host=x86_64-w64-mingw32
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$qt_version" ]; then
  bash "$here/install_packages.sh" qt6-base-dev-tools
  qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
fi
qt_upstream=${qt_version%%+*}   # 6.4.2+dfsg-10 -> 6.4.2
qt_upstream=${qt_upstream%%-*}

# The toolchain Qt and GoogleTest are built with (the project has its own,
# cmake/mingw-w64.cmake, which also names these prefixes and Wine).
toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
"

qt_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  # Not used by the editor: the JPEG, GIF and ICO image plugins (the bricks
  # are BMPs built in), the ODF and Markdown text readers and writers.
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_ico=OFF
  -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF
  # Direct2D itself stays on (in 6.4.2 the Windows platform plugin's
  # DirectWrite font database needs Gui code built only with it), but not
  # the separate direct2d platform plugin, which compiles the whole Windows
  # plugin a second time and which nothing loads: a static program links
  # only the plugins it imports.
  -DFEATURE_direct2d1_1=OFF
  # -O1 everywhere instead of -O2, and -O3 for Core and Gui: a sixth less
  # compile time for the longest step of a cold CI run. The editor paints a
  # small board and reads files of a few kilobytes; Qt's painting of it
  # stays well under a frame either way.
  -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
  "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
)
# The one source change: without OpenGL, isSoftwareGl() must not reach GL code.
qt_patch_file=src/plugins/platforms/windows/qwindowswindow.cpp
qt_patch_from='#if QT_CONFIG(dynamicgl)'
qt_patch_to='#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)'

qt_hash=$(printf '%s\n' "$qt_version" "$toolchain_text" "${qt_options[@]}" "$qt_patch_from" "$qt_patch_to" \
  | sha256sum | cut -c1-10)
qt_prefix=$cache/qt-$qt_upstream-$host-static-$qt_hash

gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev 2>/dev/null || echo none)
gtest_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF)
gtest_hash=$(printf '%s\n' "$gtest_version" "$toolchain_text" "${gtest_options[@]}" | sha256sum | cut -c1-10)
gtest_prefix=$cache/googletest-${gtest_version%%-*}-$host-$gtest_hash

src_root=$cache/src-qt6-base-$qt_version
print_prefixes() {
  echo "QT_PREFIX=$qt_prefix"
  echo "GTEST_PREFIX=$gtest_prefix"
  # Qt's source, kept for its licence texts and for relinking.
  echo "QT_SOURCE=$(find "$src_root" -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -n1)"
}
if [ "${1:-}" = "--print" ]; then print_prefixes; exit 0; fi
with_gtest=1
[ "${1:-}" = "--no-gtest" ] && with_gtest=0

# One build at a time in the cache: a second run waits for the first and
# then finds its result.
exec 9>"$cache/.lock"
flock 9

bash "$here/install_packages.sh" g++-mingw-w64-x86-64-posix ninja-build cmake dpkg-dev perl qt6-base-dev-tools
[ "$with_gtest" -eq 1 ] && bash "$here/install_packages.sh" libgtest-dev

toolchain=$cache/mingw-w64-deps.cmake
printf '%s' "$toolchain_text" >"$toolchain"

# --- GoogleTest -------------------------------------------------------------
if [ "$with_gtest" -eq 1 ] && [ ! -f "$gtest_prefix/.complete" ]; then
  echo "== GoogleTest for $host -> $gtest_prefix" >&2
  work=$cache/build-googletest-$gtest_hash
  rm -rf "$work" "$gtest_prefix"
  cmake -S /usr/src/googletest -B "$work" "${gtest_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  nice cmake --build "$work" -j"$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  touch "$gtest_prefix/.complete"
  rm -rf "$work"
fi

# --- Qt ---------------------------------------------------------------------
if [ ! -f "$qt_prefix/.complete" ]; then
  echo "== Qt $qt_version for $host (static) -> $qt_prefix" >&2
  start=$(date +%s)
  if [ ! -f "$src_root/.complete" ]; then
    rm -rf "$src_root"
    mkdir -p "$src_root/apt/lists/partial" "$src_root/apt/cache/archives/partial"
    # A private deb-src list (Debian's archive, the system's keyring).
    list=$src_root/apt/sources.list
    key=/usr/share/keyrings/debian-archive-keyring.gpg
    {
      echo "deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main"
      echo "deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main"
    } >"$list"
    apt_opts=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/dev/null
      -o Dir::State::Lists="$src_root/apt/lists" -o Dir::Cache="$src_root/apt/cache"
      -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    apt-get "${apt_opts[@]}" update -qq
    (cd "$src_root" && apt-get "${apt_opts[@]}" source -qq "qt6-base=$qt_version" >/dev/null 2>&1 \
      || apt-get "${apt_opts[@]}" source -qq qt6-base >/dev/null)
    touch "$src_root/.complete"
  fi
  src=$(find "$src_root" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$src" ] || { echo "qt6-base source not found in $src_root" >&2; exit 1; }
  if ! grep -qF "QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)" "$src/$qt_patch_file"; then
    sed -i "/isSoftwareGl()\$/,/^}/ s/^$qt_patch_from\$/$qt_patch_to/" "$src/$qt_patch_file"
    grep -qF "QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)" "$src/$qt_patch_file" \
      || { echo "could not patch $qt_patch_file" >&2; exit 1; }
  fi
  work=$cache/build-qt-$qt_hash
  rm -rf "$qt_prefix"
  mkdir -p "$work"
  cmake -S "$src" -B "$work" "${qt_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  nice cmake --build "$work" -j"$jobs" >"$work/build.log" 2>&1 \
    || { grep -E -B2 -A10 'FAILED|error:' "$work/build.log" | head -n 80 >&2; exit 1; }
  cmake --install "$work" >"$work/install.log" 2>&1
  touch "$qt_prefix/.complete"
  echo "Qt built in $(( $(date +%s) - start )) s" >&2
  rm -rf "$work"
fi
print_prefixes
