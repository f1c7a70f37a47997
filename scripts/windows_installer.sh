#!/usr/bin/env bash
# Makes the Windows installer of Zelm-Ed with NSIS (scripts/windows-installer.nsi)
# from the folder the zip is packed from, and with --test checks it under
# Wine in a Wine prefix of its own (WORK_DIR/wine-prefix, made afresh), once
# as an ordinary user and once as an administrator: a silent install, the
# files, the Start menu entry, the file type, the Apps & features entry and
# PATH in the registry, zelm-tool.exe found through PATH, a board set opened
# through its file type as a double click opens it (the editor's window
# names the file), then a silent uninstall that must leave nothing of the
# program behind but the user's settings.
#   scripts/windows_installer.sh PACK_DIR VERSION SETUP_EXE [--test WORK_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pack=$(realpath "$1")
version=$2
setup=$(realpath -m "$3")
test_dir=
if [ "${4:-}" = "--test" ]; then test_dir=$(realpath -m "$5"); fi

bash "$here/install_packages.sh" nsis

# --- The installer ---------------------------------------------------------
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
# The files to install and the very same files to remove, folders last.
(
  cd "$pack"
  find . -mindepth 1 -type d | LC_ALL=C sort | while read -r d; do
    d=${d#./}
    printf 'CreateDirectory "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
  last=
  find . -type f | LC_ALL=C sort | while read -r f; do
    f=${f#./}
    dir=$(dirname "$f")
    [ "$dir" = . ] && out='$INSTDIR' || out="\$INSTDIR\\${dir//\//\\}"
    [ "$out" = "$last" ] || printf 'SetOutPath "%s"\n' "$out"
    last=$out
    printf 'File "%s"\n' "$pack/$f"
  done
) >"$lists/install.nsh"
(
  cd "$pack"
  find . -type f | LC_ALL=C sort | while read -r f; do
    f=${f#./}
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
  done
  find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r d; do
    d=${d#./}
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
) >"$lists/uninstall.nsh"
size_kb=$(du -s -k --apparent-size "$pack" | cut -f1)
rm -f "$setup"
mkdir -p "$(dirname "$setup")"
makensis -V2 -NOCD -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DOUTFILE="$setup" -DSIZE_KB="$size_kb" \
  -DICON="$here/../resources/zelm-ed.ico" \
  -DINSTALL_LIST="$lists/install.nsh" -DUNINSTALL_LIST="$lists/uninstall.nsh" \
  "$here/windows-installer.nsi"
echo "== $(basename "$setup"): $(du -h "$setup" | cut -f1)"

[ -n "$test_dir" ] || exit 0

# --- Under Wine ------------------------------------------------------------
rm -rf "$test_dir"
mkdir -p "$test_dir"
export ZELM_WINEPREFIX=$test_dir/wine-prefix
source "$here/windows_wine.sh"
cleanup() {
  wine_xvfb_stop
  rm -rf "$lists"
}
trap cleanup EXIT
fail() {
  echo "installer check: $*" >&2
  exit 1
}
# Wine's user is an administrator: an ordinary user's start is made with a
# token that lacks the Administrators group.
x86_64-w64-mingw32-gcc-posix -municode -O2 -s -o "$test_dir/run-limited.exe" \
  "$here/windows-run-limited.c" -ladvapi32
started=$(date +%s)
wine_xvfb_start
echo "a Wine prefix and a display in $(( $(date +%s) - started )) s"
drive_c=$WINEPREFIX/drive_c
win() { wine cmd /c "$@" </dev/null 2>/dev/null | tr -d '\r'; }
reg() { wine reg query "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# One value of the registry, as text ("" when it is missing).
value() {
  local got
  if [ "$2" = "" ]; then got=$(reg "$1" /ve || true); else got=$(reg "$1" /v "$2" || true); fi
  sed -n 's/^    [^ ].*    REG_[A-Z_]*    //p' <<<"$got" | head -n1
}
expect() {
  local got
  got=$(value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 ${2:-(default)}: '$got', wanted '$3'"
}
# The files and registry keys of the prefix, for the comparison after the
# uninstall.
snapshot() {
  wine_finish  # the server writes the registry files as it ends
  (cd "$drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | LC_ALL=C sort) >"$1.files"
  # But for the keys that Wine itself keeps changing, and the two shared
  # parents the install made, which every Windows has and which stay.
  cat "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | grep '^\[' | sed 's/\] [0-9]*$/]/' \
    | grep -v -i -E 'MuiCache|RecentDocs|ComDlg32|\\\\Tcpip\\\\|\\\\Enum\\\\|DeviceClasses' \
    | grep -v -x -F -e '[Software\\Classes]' -e '[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall]' \
    | LC_ALL=C sort >"$1.keys"
  wine_prepare >/dev/null
}
local_appdata=$(win echo %LOCALAPPDATA%)
settings=$(winepath -u "$local_appdata\\zelm-ed")/zelm-ed.ini
board_dir="$drive_c/users/Shared boards Доски"
board="$board_dir/castle замок.zbd"
mkdir -p "$board_dir"
{ printf '\000\001\377\377'; head -c 108 /dev/zero; } >"$board"
board_win=$(winepath -w "$board")

# check_case MODE: current (an ordinary user) or all (an administrator).
check_case() {
  local mode=$1 root other instdir_win start_menu env_key path_before
  if [ "$mode" = current ]; then
    root=HKCU other=HKLM env_key='HKCU\Environment'
    instdir_win="$local_appdata\\Programs\\Zelm-Ed"
    start_menu="$(win echo %APPDATA%)\\Microsoft\\Windows\\Start Menu\\Programs\\Zelm-Ed.lnk"
  else
    root=HKLM other=HKCU env_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
    instdir_win="$(win echo %ProgramW6432%)\\Zelm-Ed"
    start_menu="$(win echo %ProgramData%)\\Microsoft\\Windows\\Start Menu\\Programs\\Zelm-Ed.lnk"
  fi
  local instdir
  instdir=$(winepath -u "$instdir_win")
  start_menu=$(winepath -u "$start_menu")
  path_before=$(value "$env_key" Path)
  # Settings of the user's from before (as an uninstall keeps them).
  mkdir -p "$(dirname "$settings")"
  printf '[general]\r\ncurfile=\r\nzoom=8\r\n' >"$settings"
  snapshot "$test_dir/$mode-before"

  echo "== Installing silently ($mode)"
  local started=$(date +%s) setup_win
  setup_win=$(winepath -w "$setup")
  if [ "$mode" = current ]; then
    wine "$test_dir/run-limited.exe" "$setup_win" /S </dev/null >"$test_dir/$mode-install.log" 2>&1 || fail "the installer failed"
  else
    wine "$setup_win" /S </dev/null >"$test_dir/$mode-install.log" 2>&1 || fail "the installer failed"
  fi
  echo "installed in $(( $(date +%s) - started )) s to $instdir_win"
  # Every file of the zip, byte for byte, and the uninstaller.
  local f
  while read -r f; do
    cmp -s "$pack/$f" "$instdir/$f" || fail "not installed: $f"
  done < <(cd "$pack" && find . -type f)
  [ -f "$instdir/uninstall.exe" ] || fail "no uninstall.exe"
  [ -f "$start_menu" ] || fail "no Start menu entry: $start_menu"
  local classes="$root\\Software\\Classes"
  local uninstall="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelm-Ed"
  expect "$classes\\.zbd" "" "Zelm-Ed.BoardSet"
  expect "$classes\\Zelm-Ed.BoardSet" "" "Zelmor board set"
  expect "$classes\\Zelm-Ed.BoardSet\\DefaultIcon" "" "\"$instdir_win\\zelm-ed.exe\",0"
  expect "$classes\\Zelm-Ed.BoardSet\\shell\\open\\command" "" "\"$instdir_win\\zelm-ed.exe\" \"%1\""
  expect "$uninstall" DisplayName "Zelm-Ed"
  expect "$uninstall" DisplayVersion "$version"
  expect "$uninstall" Publisher "The Zelm-Ed developers"
  expect "$uninstall" DisplayIcon "$instdir_win\\zelm-ed.exe,0"
  expect "$uninstall" UninstallString "\"$instdir_win\\uninstall.exe\""
  expect "$uninstall" QuietUninstallString "\"$instdir_win\\uninstall.exe\" /S"
  expect "$uninstall" InstallLocation "$instdir_win"
  expect "$uninstall" NoModify 0x1
  expect "$uninstall" NoRepair 0x1
  local size
  size=$(value "$uninstall" EstimatedSize)
  [ $((size)) -ge 1000 ] || fail "EstimatedSize $size"
  local key
  for key in "$other\\Software\\Classes\\Zelm-Ed.BoardSet" "$other\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelm-Ed"; do
    ! reg "$key" >/dev/null || fail "a $mode install wrote $key"
  done
  if [ -n "$path_before" ]; then
    expect "$env_key" Path "$path_before;$instdir_win"
  else
    expect "$env_key" Path "$instdir_win"
  fi
  if [ "$mode" = current ]; then
    # The editor keeps its settings beside itself here: the install took the
    # user's along.
    grep -q '^zoom=8' "$instdir/zelm-ed.ini" || fail "the install did not take the user's settings along"
  fi
  echo "the files, the Start menu entry, the file type, the Apps & features entry and PATH are there"

  # A console started afresh finds zelm-tool.exe through PATH.
  local got
  got=$(cd "$test_dir" && win zelm-tool --version)
  [ "$got" = "zelm-tool $version" ] || fail "zelm-tool through PATH printed '$got'"
  echo "zelm-tool through PATH: $got"

  echo "== A board set opened through its file type ($mode)"
  if [ "$mode" = all ]; then
    # As Explorer opens a double-clicked file: the shell finds the type's
    # open command.
    (wine cmd /c start "" "$board_win" </dev/null >"$test_dir/$mode-start.log" 2>&1) &
  else
    # Wine's shell reads file types from HKLM alone (Windows merges the
    # user's own into them): the open command the user's type holds, checked
    # above, is run as the shell would run it.
    (wine "$instdir_win\\zelm-ed.exe" "$board_win" </dev/null >"$test_dir/$mode-start.log" 2>&1) &
  fi
  local window=
  window=$(wine_wait_window 'castle замок') || fail "no editor window names castle замок.zbd"
  sleep 1
  echo "window: $(xdotool getwindowname "$window")"
  import -window root "$test_dir/$mode-opened.png"
  # Closed as the close box closes it (taskkill without /f sends the close
  # message); nothing was changed, so nothing is asked.
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name 'castle замок' >/dev/null 2>&1 || break
    win taskkill /im zelm-ed.exe >/dev/null || true
    sleep 0.5
  done
  ! xdotool search --onlyvisible --name 'castle замок' >/dev/null 2>&1 || fail "the editor did not exit"
  # It kept its settings beside itself (Wine lets every folder be written),
  # naming the file.
  for _ in $(seq 20); do [ -f "$instdir/zelm-ed.ini" ] && break; sleep 0.5; done
  grep -q 'castle замок.zbd' "$instdir/zelm-ed.ini" || fail "the settings beside the editor do not name the file"

  echo "== Uninstalling silently ($mode)"
  started=$(date +%s)
  # As Apps & features runs it (QuietUninstallString, checked above). The
  # uninstaller copies itself to the
  # temporary folder and runs from there: the program's folder going away
  # is the sign that it is done.
  wine "$instdir_win\\uninstall.exe" /S </dev/null >"$test_dir/$mode-uninstall.log" 2>&1 || fail "the uninstaller failed"
  for _ in $(seq 60); do [ -e "$instdir" ] || break; sleep 0.5; done
  [ ! -e "$instdir" ] || fail "the program's folder is still there: $(cd "$instdir" && find . | tr '\n' ' ')"
  sleep 1
  echo "uninstalled in $(( $(date +%s) - started )) s"
  expect "$env_key" Path "$path_before"
  # The settings stay, in the user's settings folder, and so does the file.
  grep -q 'castle замок.zbd' "$settings" || fail "the settings were not kept in $settings"
  [ -f "$board" ] || fail "the board set went"
  snapshot "$test_dir/$mode-after"
  diff "$test_dir/$mode-before.files" "$test_dir/$mode-after.files" >&2 || fail "files are left or gone"
  diff "$test_dir/$mode-before.keys" "$test_dir/$mode-after.keys" >&2 || fail "registry keys are left or gone"
  echo "nothing of the program is left"
}

test_start=$(date +%s)
check_case current
check_case all
echo "installer check passed ($(( $(date +%s) - test_start )) s, $(( $(date +%s) - started )) s with the prefix)"
