#!/usr/bin/env bash
# Runs the real zelm-ed.exe under Wine in Xvfb as a user would: it starts with
# a remembered board set (a Unicode name, bytes 0x0D 0x0A 0x1A in it) named in
# zelm-ed.ini beside the exe, a mouse click paints a cell, the pixel is read
# back from a screenshot, File > Save and File > Exit go through the menu by
# keyboard, and the saved file must differ from the old one in that one cell.
# Then the editor is started as Explorer or a shortcut starts it (no console,
# no standard handles) with wrong arguments and with /?: the usage or the
# help must show in a message box that Return closes, with exit codes 2 and 0.
#   scripts/windows_smoke.sh ZELM_ED_EXE OUTDIR [SCREENSHOT]
# OUTDIR keeps the screenshots; SCREENSHOT (e.g. docs/editor-wine.png) gets
# the editor's window after the click.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
out=$2
shot_copy=${3:-}
source "$here/windows_wine.sh"
mkdir -p "$out"
out=$(realpath "$out")

app=$(mktemp -d)
wine_pid=
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null || true
  wine_xvfb_stop
  rm -rf "$app"
}
trap cleanup EXIT
fail() {
  echo "smoke run: $*" >&2
  exit 1
}

# The program's folder: the exe, a board set and the settings that name it.
cp "$exe" "$app/zelm-ed.exe"
board="$app/доска.zbd"
python3 - "$board" <<'PY'
import sys
count = 2
blank = b"\xff\xff" + b"\xff" * 108
odd = bytes([0x0D, 0x0A]) + bytes([0x0D, 0x0A, 0x1A] * 36)
open(sys.argv[1], "wb").write(bytes([0, count]) + odd + blank)
PY
cp "$board" "$out/before.zbd"
printf '[general]\r\ncurfile=%s\r\nzoom=12\r\n' "$(winepath -w "$board")" >"$app/zelm-ed.ini"

wine_xvfb_start

(cd "$app" && exec wine ./zelm-ed.exe) >"$out/wine.log" 2>&1 &
wine_pid=$!
window=$(wine_wait_window 'Zelm-Ed') || fail "no Zelm-Ed window"
sleep 2
title=$(xdotool getwindowname "$window")
echo "window: $title"
case "$title" in *доска.zbd*) ;; *) fail "the remembered file is not open: '$title'" ;; esac
eval "$(xdotool getwindowgeometry --shell "$window")"   # X Y WIDTH HEIGHT

# The second board is the blank one; the last board read is the current one.
import -window root "$out/before.png"
# Column 4, row 5 of the board at 300% (cells of 48 x 24 pixels); the board
# pane starts below the menu bar (about 20 pixels; half a cell either way
# still hits row 5).
column=4 row=5
cx=$((X + 2 + column * 48 + 24))
cy=$((Y + 20 + 2 + row * 24 + 12))
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 1
import -window root "$out/after.png"

# The pixels the click changed: one cell, 48 x 24, under the pointer, in a
# colour the cell did not have.
read -r changed cw ch rx ry < <(python3 - "$out/before.png" "$out/after.png" <<'PY'
import subprocess, sys
def rgb(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    data = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return w, h, data
w, h, a = rgb(sys.argv[1])
_, _, b = rgb(sys.argv[2])
xs, ys, n = [], [], 0
for i in range(0, len(a), 3):
    if a[i:i+3] != b[i:i+3]:
        p = i // 3
        xs.append(p % w); ys.append(p // w); n += 1
if n:
    print(n, max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, min(xs), min(ys))
else:
    print(0, 0, 0, 0, 0)
PY
)
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
before_pixel=$(pixel "$out/before.png" "$cx" "$cy")
after_pixel=$(pixel "$out/after.png" "$cx" "$cy")
echo "click at ($cx,$cy): $before_pixel -> $after_pixel; $changed pixels changed in a ${cw}x$ch box at ($rx,$ry)"
[ "$before_pixel" != "$after_pixel" ] || fail "the clicked cell did not change colour"
[ "$cw" -le 48 ] && [ "$ch" -le 24 ] && [ "$changed" -gt 0 ] || fail "the click changed more than one cell"
[ "$cx" -ge "$rx" ] && [ "$cx" -lt $((rx + cw)) ] && [ "$cy" -ge "$ry" ] && [ "$cy" -lt $((ry + ch)) ] \
  || fail "the changed pixels are not under the pointer"
title=$(xdotool getwindowname "$window")
case "$title" in *'*') ;; *) fail "no modified mark after painting: '$title'" ;; esac
if [ -n "$shot_copy" ]; then
  convert "$out/after.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shot_copy"
  echo "screenshot: $shot_copy"
fi

# File > Save, then File > Exit, by keyboard through the menu bar.
menu() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key "$1"
  sleep 1
}
menu s
for _ in $(seq 20); do cmp -s "$board" "$out/before.zbd" || break; sleep 0.5; done
cp "$board" "$out/after.zbd"
title=$(xdotool getwindowname "$window")
case "$title" in *'*') fail "still marked modified after Save: '$title'" ;; esac
menu x
for _ in $(seq 40); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$wine_pid" 2>/dev/null; then fail "the editor did not exit"; fi
wine_pid=

# The saved file: the old bytes but for one cell of the second board, column
# 4, now a brick; the settings still name the file.
python3 - "$out/before.zbd" "$out/after.zbd" <<'PY'
import sys
a = open(sys.argv[1], "rb").read()
b = open(sys.argv[2], "rb").read()
assert len(a) == len(b), f"size {len(a)} -> {len(b)}"
diff = [i for i in range(len(a)) if a[i] != b[i]]
assert len(diff) == 1, f"{len(diff)} bytes changed"
i = diff[0]
board, offset = divmod(i - 2, 110)
cell = offset - 2
assert board == 1 and cell >= 0, f"byte {i} changed"
row, column = divmod(cell, 9)
assert column == 4, f"cell {column},{row} changed"
print(f"saved: board 2, cell ({column},{row}) 0x{a[i]:02X} -> 0x{b[i]:02X}; the 0x0D 0x0A 0x1A board kept")
PY
grep -q 'доска.zbd' "$app/zelm-ed.ini" || fail "the settings no longer name the file"
# As from a shortcut: "start" runs the program through the shell, without a
# console or standard handles; /wait passes its exit code on.
answer_box() {
  local want=$1 name=$2
  shift 2
  (cd "$app" && exec wine start /wait zelm-ed.exe "$@") >"$out/wine-$name.log" 2>&1 &
  local pid=$! box=
  box=$(wine_wait_window '^Zelm-Ed$' 30) || fail "zelm-ed.exe $*: no message box"
  sleep 1
  import -window root "$out/$name.png"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key Return
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "zelm-ed.exe $*: Return did not end it (an editor window, not a message box?)"; fi
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq "$want" ] || fail "zelm-ed.exe $*: exit code $code, wanted $want"
  echo "zelm-ed.exe $*: a message box ($out/$name.png), exit code $code"
}
answer_box 2 box-two-files a.zbd "b-ボード.zbd"
answer_box 2 box-unknown-option --фроб
answer_box 0 box-help '/?'

echo "smoke run passed"
