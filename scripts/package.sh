#!/usr/bin/env bash
# Builds the Debian package zelm-ed_<version>_<arch>.deb in the project's
# folder: the two programs in /usr/bin, the desktop entry, the board set's
# file type, the icons, the AppStream metainfo and the copyright file.
#   scripts/package.sh
# Install it with: apt-get install ./zelm-ed_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_packages.sh cmake g++ make qt6-base-dev libgl-dev qt6-qpa-plugins dpkg-dev file

# A build of its own: the programs are built for /usr, without the tests.
build=${ZELM_PACKAGE_BUILD_DIR:-build-package}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZELM_BUILD_TESTS=OFF -DZELM_BUILD_BENCH=OFF >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$build" -j"$(nproc)" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
out=$(cd "$build" && pwd)/packages
rm -rf "$out" zelm-ed_*.deb
if ! (cd "$build" && cpack -G DEB -B "$out" >"$log" 2>&1); then
  cat "$log"
  exit 1
fi
mv "$out"/zelm-ed_*.deb .
ls zelm-ed_*.deb
