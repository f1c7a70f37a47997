#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a
# distribution would: its control fields and exact contents, lintian
# --pedantic (no error, no warning), hardening-check on every program, the
# manual pages through man, and the debug symbols in the -dbgsym package.
#   scripts/check_package.sh [--install] [PACKAGE.deb]   (a package named: no build)
# With --install (as root, where zelm-ed is not installed yet) the package is
# also installed with apt-get, used as an ordinary user (man, zelm-tool's
# three commands, the editor started offscreen), and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
if [ "${1:-}" = --install ]; then install=1; shift; fi

# lintian, and hardening-check (in devscripts); man-db for man.
bash scripts/install_packages.sh lintian devscripts man-db binutils

if [ $# -ge 1 ]; then
  deb=$1
else
  bash scripts/package.sh >/dev/null
  deb=$(ls zelm-ed_*.deb)
fi
out=${ZELM_PACKAGE_BUILD_DIR:-build-package}
fail=0
bad() { echo "check_package: $*" >&2; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
cmake_version=$(sed -n 's/^project(ZelmEd VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "$cmake_version" ] || bad "debian/changelog's version $version is not the project's $cmake_version"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zelm-ed_${version}_${arch}.deb" ] || bad "file name $(basename "$deb")"
[ "$(field Package)" = zelm-ed ] || bad "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || bad "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || bad "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || bad "Section: $(field Section)"
field Maintainer | grep -q '<.*@.*>' || bad "Maintainer: $(field Maintainer)"
description=$(field Description)
[ -n "$(head -n 1 <<<"$description")" ] || bad "no short description"
[ "$(grep -c . <<<"$description")" -ge 3 ] || bad "no long description"
names() { tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/[ :].*//'; }
depends=$(field Depends)
# Found by dpkg-shlibdeps, and the ones it cannot see.
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins shared-mime-info hicolor-icon-theme; do
  names "$depends" | grep -q -x -F "$d" || bad "Depends lacks $d: $depends"
done
# Nothing that brings a terminal emulator along: the MIME helper is only suggested.
[ "$(field Recommends)" = desktop-file-utils ] || bad "Recommends: $(field Recommends)"
names "$(field Suggests)" | grep -q -x -F libfile-mimeinfo-perl || bad "Suggests lacks libfile-mimeinfo-perl"

# Exactly these files, and nothing outside /usr.
expected="./usr/bin/zelm-ed
./usr/bin/zelm-tool
./usr/libexec/zelm-ed/zelm-tool-render
./usr/share/applications/zelm-ed.desktop
./usr/share/doc/zelm-ed/changelog.gz
./usr/share/doc/zelm-ed/copyright
./usr/share/icons/hicolor/16x16/apps/zelm-ed.png
./usr/share/icons/hicolor/256x256/apps/zelm-ed.png
./usr/share/icons/hicolor/32x32/apps/zelm-ed.png
./usr/share/icons/hicolor/48x48/apps/zelm-ed.png
./usr/share/icons/hicolor/scalable/apps/zelm-ed.svg
./usr/share/man/man1/zelm-ed.1.gz
./usr/share/man/man1/zelm-tool.1.gz
./usr/share/metainfo/org.zelmed.zelmed.metainfo.xml
./usr/share/mime/packages/zelm-ed.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || bad "contents differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr(/|$))?$|^\./usr/' && bad "files outside /usr"
programs="usr/bin/zelm-ed usr/bin/zelm-tool usr/libexec/zelm-ed/zelm-tool-render"
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/zelm-ed" || $6 == "./usr/bin/zelm-tool" || $6 == "./usr/libexec/zelm-ed/zelm-tool-render" {print $1}' | grep -v -q '^-rwxr-xr-x$' &&
  bad "programs are not executable"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
grep -q 'MIT licence' "$tmp/root/usr/share/doc/zelm-ed/copyright" || bad "copyright does not name the MIT licence"
grep -q 'Lesser General Public License' "$tmp/root/usr/share/doc/zelm-ed/copyright" || bad "copyright does not name Qt's licence"
grep -q '^Exec=zelm-ed %f$' "$tmp/root/usr/share/applications/zelm-ed.desktop" || bad "desktop entry Exec"

# Stripped, without .comment sections, their debug symbols in the -dbgsym package.
for p in $programs; do
  readelf -S -W "$tmp/root/$p" | grep -q -E ' \.(comment|debug_info|symtab) ' && bad "$p keeps .comment, .debug_info or .symtab"
done
dbgsym=$out/zelm-ed-dbgsym_${version}_${arch}.deb
if [ $# -ge 1 ]; then
  :  # a package named alone: its -dbgsym package is wherever it was built
elif [ -f "$dbgsym" ]; then
  debug_files=$(dpkg-deb -c "$dbgsym" | awk '$6 ~ /^\.\/usr\/lib\/debug\/\.build-id\/.*\.debug$/' | wc -l)
  [ "$debug_files" -eq 3 ] || bad "$dbgsym holds $debug_files debug files, not 3"
else
  bad "no $dbgsym"
fi

# lintian, as a distribution's maintainer runs it: no error and no warning.
# The info and pedantic tags that remain are listed in the README.
status=0
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 || status=$?
grep -v "running with root privileges" "$tmp/lintian" | sed "s/^/lintian: /" || true
# It exits with 2 both on what --fail-on names and when it cannot run.
if grep -q -E '^[EW]: ' "$tmp/lintian"; then
  bad "lintian reports errors or warnings"
elif [ "$status" -ne 0 ]; then
  bad "lintian did not run (exit status $status)"
fi

# Debian's hardening on every program: stack protector, fortify, PIE,
# read-only relocations and immediate binding. Control-flow protection
# cannot be had on Debian 12: its C library's start files carry no CET
# marking, so the linker drops it from every program (/usr/bin/ls too).
if ! hardening-check --nocfprotection $(printf "$tmp/root/%s " $programs) >"$tmp/hardening" 2>&1; then
  bad "hardening-check fails"
fi
sed 's/^/hardening-check: /' "$tmp/hardening"

# The manual pages as man shows them.
for page in zelm-ed zelm-tool; do
  MANPAGER=cat MANWIDTH=80 man --manpath="$tmp/root/usr/share/man" "$page" >"$tmp/man" 2>&1 || bad "man $page: $(cat "$tmp/man")"
  grep -q "^NAME" "$tmp/man" && grep -q "^EXAMPLES" "$tmp/man" || bad "man $page shows no page"
done

if [ "$install" -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "check_package: --install needs root; the install was not tried"
  elif dpkg-query -W -f='${Status}' zelm-ed 2>/dev/null | grep -q "install ok installed"; then
    echo "check_package: zelm-ed is installed on this machine already; the install was not tried"
  else
    bash scripts/check_installed.sh "$deb" || bad "the installed package does not work"
  fi
fi

[ "$fail" -eq 0 ] && echo "check_package: $(basename "$deb") is in order"
exit "$fail"
