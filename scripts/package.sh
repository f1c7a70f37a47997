#!/usr/bin/env bash
# Builds the Debian package zelm-ed_<version>_<arch>.deb in the project's
# folder from the source package in debian/, as a distribution would:
# dpkg-buildpackage with debhelper's CMake support, so that dpkg-buildflags'
# hardening applies, the programs are stripped, and their debug symbols go
# to zelm-ed-dbgsym_<version>_<arch>.deb.
#   scripts/package.sh
# Install the package with: apt-get install ./zelm-ed_*.deb
#
# The build runs on a copy of the sources in a temporary folder (the files
# git tracks plus untracked ones it does not ignore), since dpkg-buildpackage
# writes its results in the folder above the sources and cleans the tree it
# builds in. The .deb comes to the project's folder; the -dbgsym package, the
# .buildinfo, the .changes and the build's log go to build-package/
# (ZELM_PACKAGE_BUILD_DIR). Nothing else is left behind.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# debian/control's Build-Depends, and what dpkg-buildpackage itself needs.
bash scripts/install_packages.sh build-essential dpkg-dev debhelper cmake qt6-base-dev libgl-dev pkg-config libxcb1-dev

out=${ZELM_PACKAGE_BUILD_DIR:-build-package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/zelm-ed

mkdir "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar --null -T - -cf - | tar -C "$src" -xf -
else
  tar --exclude='./build*' --exclude='./obj-*' --exclude='./.git' --exclude='./*.deb' --exclude='./*.zip' \
    --exclude='./debian/zelm-ed' --exclude='./debian/.debhelper' -cf - . | tar -C "$src" -xf -
fi

# The tests run in CI on the project's own build, not in the package build.
log=$out/build.log
if ! (cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=2" dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "package.sh: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi

rm -f "$root"/zelm-ed_*.deb "$out"/zelm-ed-dbgsym_*.deb "$out"/zelm-ed_*.buildinfo "$out"/zelm-ed_*.changes
mv "$work"/zelm-ed_*.deb "$root"/
mv "$work"/zelm-ed-dbgsym_*.deb "$work"/zelm-ed_*.buildinfo "$work"/zelm-ed_*.changes "$out"/
cd "$root"
ls zelm-ed_*.deb
