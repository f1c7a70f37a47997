#!/usr/bin/env bash
# Runs the Linux zelm-tool and zelm-tool.exe (under Wine) over a table of
# board sets and checks that both give the same exit codes, the same info,
# text, stats and diff output (line ends aside) and byte-identical .bin,
# .pdb, merged, built and imported files.
#   scripts/windows_compare.sh LINUX_TOOL WINDOWS_TOOL_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux_tool=$(realpath "$1")
windows_tool=$(realpath "$2")
source "$here/windows_wine.sh"
wine_prepare >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"; wine_finish' EXIT
mkdir -p "$work/in" "$work/linux" "$work/windows"

# The board sets; each line of cases.txt: FILE<TAB>extra export arguments.
python3 - "$work/in" >"$work/cases.txt" <<'PY'
import os, sys
d = sys.argv[1]
def block(k, fill=None):
    cells = bytes(((k + i) & 0xFF) if fill is None else fill[i % len(fill)] for i in range(108))
    return bytes([k & 0xFF, (k >> 8) & 0xFF]) + cells
def count(n): return bytes([n >> 8, n & 0xFF])
sets = {
    "empty.zbd": b"",
    "one-byte.zbd": b"\x00",
    "zero-boards.zbd": count(0),
    "one-board.zbd": count(1) + block(1),
    "three.zbd": count(3) + block(0) + block(1) + block(2),
    "cut-in-header.zbd": count(2) + block(0) + b"\x01",
    "cut-in-cells.zbd": count(2) + block(0) + block(1)[:60],
    "count-too-big.zbd": count(9) + block(0) + block(1),
    "trailing.zbd": count(1) + block(7) + b"trailing bytes\r\n\x1a",
    "cr-lf-eof.zbd": count(2) + bytes([0x0D, 0x0A]) + bytes([0x0D, 0x0A, 0x1A] * 36) + bytes([0x1A, 0x1A]) + bytes([0x0A, 0x0D] * 54),
    "eof-first.zbd": count(1) + b"\x1a" * 110,
    "ctrl-z-count.zbd": b"\x1a\x1a" + b"\x00" * 100,
    "all-ff.zbd": count(2) + b"\xff" * 220,
    "max.zbd": count(65535) + b"".join(block(k) for k in range(65535)),
    "доска.zbd": count(2) + block(3, [0x0D, 0x0A, 0x1A]) + block(4),
    "bräde.zbd": count(1) + block(5),
    "名前のとても長いボードセットの名前.zbd": count(1) + block(6),
    ".zbd": count(1) + block(8),
    "x.zbd": count(1) + block(9),
    ("n" * 31) + ".zbd": count(1) + block(10),
    ("m" * 32) + ".zbd": count(1) + block(11),
    ("é" * 16) + ".zbd": count(1) + block(12),
    "UPPER.ZBD": count(1) + block(13),
}
for name, data in sets.items():
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
    print(f"{name}\t")
for name in ["", "a", "n" * 31, "n" * 32, "доска", "é" * 15 + "x", "é" * 16]:
    print(f"three.zbd\t--name={name}")
print("three.zbd\t--time=0")
print("three.zbd\t--time=4294967295")
print("three.zbd\t--time=-1")
print("missing.zbd\t")
PY

# Each tool works in its own copy of the board sets.
cp -a "$work/in/." "$work/linux/"
cp -a "$work/in/." "$work/windows/"

failures=0
checks=0
differ() {
  echo "DIFFERENT: $*" >&2
  failures=$((failures + 1))
}
run_both() {  # label, arguments...
  local label=$1
  shift
  local lstatus=0 wstatus=0
  (cd "$work/linux" && SOURCE_DATE_EPOCH=1700000000 "$linux_tool" "$@" >"$work/linux.out" 2>"$work/linux.err") || lstatus=$?
  (cd "$work/windows" && SOURCE_DATE_EPOCH=1700000000 wine "$windows_tool" "$@" >"$work/windows.out" 2>"$work/windows.err") || wstatus=$?
  # Wine has been seen to end a program at its very start, with no output
  # and a status of 1; zelm-tool.exe never fails without a message. Such a
  # run is made once more, and said.
  if [ "$wstatus" -ne 0 ] && [ "$wstatus" -ne "$lstatus" ] && [ ! -s "$work/windows.out" ] && [ ! -s "$work/windows.err" ]; then
    echo "ran again, Wine ended it at its start with no output: $label" >&2
    wstatus=0
    (cd "$work/windows" && SOURCE_DATE_EPOCH=1700000000 wine "$windows_tool" "$@" >"$work/windows.out" 2>"$work/windows.err") || wstatus=$?
  fi
  checks=$((checks + 1))
  [ "$lstatus" -eq "$wstatus" ] || differ "exit code of $label: Linux $lstatus, Windows $wstatus"
  # The same text apart from the line ends; the Windows lines end in CR LF.
  tr -d '\r' <"$work/windows.out" | cmp -s - "$work/linux.out" || differ "standard output of $label"
  if [ -s "$work/windows.out" ] && [ "$(grep -c $'\r$' "$work/windows.out")" -ne "$(wc -l <"$work/windows.out")" ]; then
    differ "Windows lines without CR LF in $label"
  fi
  [ "$(wc -l <"$work/linux.err")" -eq "$(wc -l <"$work/windows.err")" ] || differ "message lines of $label"
}
same_file() {  # label, name
  if [ -f "$work/linux/$2" ] || [ -f "$work/windows/$2" ]; then
    cmp -s "$work/linux/$2" "$work/windows/$2" || differ "bytes of $2 after $1"
  fi
}

n=0
while IFS=$'\t' read -r file extra; do
  n=$((n + 1))
  args=()
  [ -n "$extra" ] && args+=("$extra")
  run_both "info $file" info "$file"
  for ext in bin pdb; do
    [ "$ext" = bin ] && [ -n "$extra" ] && continue
    run_both "export $file .$ext ${args[*]:-}" export "$file" "out$n.$ext" "${args[@]}"
    same_file "export $file .$ext ${args[*]:-}" "out$n.$ext"
  done
done <"$work/cases.txt"

# The version-control commands on every set: the same text, statistics,
# diff and merge report, and the same bytes from merge, from build of the
# text (with LF and with CR LF line ends) and from the import of each
# database exported above.
while IFS=$'\t' read -r file extra; do
  [ -n "$extra" ] && continue
  n=$((n + 1))
  run_both "text $file" text "$file"
  run_both "stats $file" stats "$file" --json
  run_both "diff three.zbd $file" diff three.zbd "$file"
  run_both "merge three.zbd one-board.zbd $file" merge three.zbd one-board.zbd "$file" -o "merged$n.zbd"
  same_file "merge three.zbd one-board.zbd $file" "merged$n.zbd"
done <"$work/cases.txt"
for dir in linux windows; do
  "$linux_tool" text "$work/in/trailing.zbd" >"$work/$dir/lf.txt"
  sed 's/$/\r/' "$work/$dir/lf.txt" >"$work/$dir/crlf.txt"
  sed 's/^zelmor-board 07 00$/zelmor-board 07 01/' "$work/$dir/lf.txt" >"$work/$dir/bad.txt"
done
for text in lf crlf bad; do
  run_both "build $text.txt" build "$text.txt" "built-$text.zbd"
  same_file "build $text.txt" "built-$text.zbd"
done
# A few of the databases: each Wine run costs seconds.
for pdb in $(cd "$work/linux" && ls out*.pdb | head -6); do
  name=$pdb
  run_both "export $name .zbd" export "$name" "${name%.pdb}-back.zbd"
  same_file "export $name .zbd" "${name%.pdb}-back.zbd"
done

# Output files with Unicode names, then the same files replaced.
for out in "доска.bin" "bräde.pdb" "доска.bin" "bräde.pdb"; do
  run_both "export to $out" export "bräde.zbd" "$out"
  same_file "export to $out" "$out"
done
run_both "export over itself" export "доска.zbd" "доска.zbd"
same_file "export over itself" "доска.zbd"

# The same files are left in both folders, and no temporary file.
(cd "$work/linux" && find . | sort) >"$work/linux.list"
(cd "$work/windows" && find . | sort) >"$work/windows.list"
cmp -s "$work/linux.list" "$work/windows.list" || differ "files left: $(diff "$work/linux.list" "$work/windows.list" | tr '\n' ' ')"

echo "$checks runs of each tool compared, $failures differences"
[ "$failures" -eq 0 ]
