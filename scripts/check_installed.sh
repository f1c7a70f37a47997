#!/usr/bin/env bash
# Installs the Debian package with apt-get, uses it as an ordinary user (not
# root) would, and removes it again; fails when any step does not work.
# As root, on a machine where zelm-ed is not installed (check_package.sh
# --install makes sure of both).
#   scripts/check_installed.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
fail=0
bad() { echo "check_installed: $*" >&2; fail=1; }

tmp=$(mktemp -d)
chmod 755 "$tmp"
home=$tmp/home
mkdir -m 700 "$home" "$tmp/run"
chown nobody:nogroup "$home" "$tmp/run"
# The package goes again whatever happens.
remove() { DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove zelm-ed >/dev/null 2>&1 || true; }
trap 'remove; rm -rf "$tmp"' EXIT

DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 ||
  { cat "$tmp/apt.log"; bad "apt-get install failed"; exit 1; }

# An ordinary user's session: nobody, a home of its own, a plain PATH.
as_user() {
  setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
    env -i HOME="$home" XDG_RUNTIME_DIR="$tmp/run" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"
}

for page in zelm-ed zelm-tool; do
  as_user env MANPAGER=cat MANWIDTH=80 man "$page" 2>&1 | grep -Eq "^ *$page +- " || bad "man $page shows no page"
done

# A board set of one board, a brick in its first cell.
{ printf '\000\001\000\000\021'; head -c 107 /dev/zero | tr '\0' '\377'; } >"$home/castle.zbd"
chown nobody:nogroup "$home/castle.zbd"
info=$(cd "$home" && as_user zelm-tool info castle.zbd 2>&1) || bad "zelm-tool info: $info"
grep -q 'cells=1$' <<<"$info" || bad "zelm-tool info printed: $info"
(cd "$home" && as_user zelm-tool export castle.zbd castle.pdb --name Castle) || bad "zelm-tool export failed"
[ "$(head -c 6 "$home/castle.pdb" 2>/dev/null)" = Castle ] || bad "castle.pdb is not the database"
# render starts /usr/libexec/zelm-ed/zelm-tool-render, which loads Qt.
(cd "$home" && as_user zelm-tool render castle.zbd castle.png --zoom 8) || bad "zelm-tool render failed"
[ "$(head -c 4 "$home/castle.png" 2>/dev/null | tail -c 3)" = PNG ] || bad "castle.png is not a PNG picture"

# The editor opens the file, paints its window, closes and remembers the file
# in the user's configuration folder.
(cd "$home" && as_user env QT_QPA_PLATFORM=offscreen ZELM_QUIT_AFTER_START=1 timeout 60 zelm-ed castle.zbd) ||
  bad "zelm-ed did not start and close"
grep -q -x "curfile=$home/castle.zbd" "$home/.config/zelm-ed/zelm-ed.ini" 2>/dev/null ||
  bad "zelm-ed did not keep its settings in ~/.config/zelm-ed/zelm-ed.ini"
[ "$(stat -c %U "$home/.config/zelm-ed/zelm-ed.ini" 2>/dev/null)" = nobody ] || bad "the settings file is not the user's"

# The file type is in the system's MIME database.
grep -q '^[0-9]*:application/x-zelmor-boards:\*\.zbd$' /usr/share/mime/globs2 || bad "the MIME database does not know *.zbd"

DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove zelm-ed >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; bad "apt-get remove failed"; }
for f in /usr/bin/zelm-ed /usr/bin/zelm-tool /usr/libexec/zelm-ed /usr/share/man/man1/zelm-ed.1.gz /usr/share/doc/zelm-ed; do
  [ ! -e "$f" ] || bad "$f is left after the removal"
done
! grep -q 'x-zelmor-boards' /usr/share/mime/globs2 || bad "the MIME database still knows *.zbd after the removal"
! dpkg -s zelm-ed >/dev/null 2>&1 || bad "dpkg still lists zelm-ed"

[ "$fail" -eq 0 ] && echo "check_installed: installed, used as an ordinary user and removed"
exit "$fail"
