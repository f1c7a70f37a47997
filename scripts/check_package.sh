#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks its control
# fields and its contents with dpkg-deb.
#   scripts/check_package.sh [PACKAGE.deb]   (an existing package: no build)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 1 ]; then deb=$1; else bash scripts/package.sh >/dev/null; deb=$(ls zelm-ed_*.deb); fi
fail=0
bad() { echo "check_package: $*" >&2; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(ZelmEd VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zelm-ed_${version}_${arch}.deb" ] || bad "file name $(basename "$deb")"
[ "$(field Package)" = zelm-ed ] || bad "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || bad "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || bad "Architecture: $(field Architecture)"
field Maintainer | grep -q '<.*@.*>' || bad "Maintainer: $(field Maintainer)"
description=$(field Description)
[ -n "$(head -n 1 <<<"$description")" ] || bad "no short description"
[ "$(grep -c . <<<"$description")" -ge 3 ] || bad "no long description"
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# Found by dpkg-shlibdeps, and the ones it cannot see.
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins shared-mime-info; do
  grep -q -x -F "$d" <<<"$names" || bad "Depends lacks $d: $depends"
done

# Exactly these files, and nothing outside /usr.
expected="./usr/bin/zelm-ed
./usr/bin/zelm-tool
./usr/libexec/zelm-ed/zelm-tool-render
./usr/share/applications/zelm-ed.desktop
./usr/share/doc/zelm-ed/copyright
./usr/share/icons/hicolor/16x16/apps/zelm-ed.png
./usr/share/icons/hicolor/256x256/apps/zelm-ed.png
./usr/share/icons/hicolor/32x32/apps/zelm-ed.png
./usr/share/icons/hicolor/48x48/apps/zelm-ed.png
./usr/share/icons/hicolor/scalable/apps/zelm-ed.svg
./usr/share/metainfo/org.zelmed.zelmed.metainfo.xml
./usr/share/mime/packages/zelm-ed.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || bad "contents differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr(/|$))?$|^\./usr/' && bad "files outside /usr"
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/zelm-ed" || $6 == "./usr/bin/zelm-tool" || $6 == "./usr/libexec/zelm-ed/zelm-tool-render" {print $1}' | grep -v -q '^-rwxr-xr-x$' &&
  bad "programs are not executable"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
grep -q 'MIT licence' "$tmp/usr/share/doc/zelm-ed/copyright" || bad "copyright does not name the MIT licence"
grep -q 'Lesser General Public License' "$tmp/usr/share/doc/zelm-ed/copyright" || bad "copyright does not name Qt's licence"
grep -q '^Exec=zelm-ed %f$' "$tmp/usr/share/applications/zelm-ed.desktop" || bad "desktop entry Exec"

[ "$fail" -eq 0 ] && echo "check_package: $(basename "$deb") is in order"
exit "$fail"
