#!/usr/bin/env bash
# zelm-tool's version-control commands on the largest board set (65535
# boards), each timed as a whole process beside zelm-tool export of the same
# set to .bin, in alternating runs; the medians are compared. Targets: text
# and build at most 3 x export, diff of two sets 100 boards apart at most
# 5 x export, stats (with its near-copy search) at most 2 s; each at most
# 64 MiB of peak memory (max RSS). Then stats on the packs that are hardest
# for its near-copy search (boards that differ only in their flags, boards
# of one brick, boards of four bricks at random): at most 2 s and 64 MiB.
#   bench/tool_pipeline_bench.sh [ZELM_TOOL] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-${ZELM_BUILD_DIR:-build}/tools/zelm-tool}
runs=${2:-11}
[ -x /usr/bin/time ] || bash scripts/install_packages.sh time

# On the disk the build is on, like the export bench.
dir=$(mktemp -d "$(dirname "$tool")/pipeline-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT

# A pack shaped like a designer's: sparse boards over an empty lower half,
# every 50th board an exact copy of an earlier one and every 20th a copy
# with one to four cells changed; then the same set with 100 boards changed
# (one cell each) for the diff.
python3 - "$dir" <<'PY'
import random, sys
random.seed(1)
d = sys.argv[1]
boards = []
for i in range(65535):
    if i and i % 50 == 0:
        boards.append(boards[random.randrange(i)])
        continue
    if i and i % 20 == 0:
        b = bytearray(boards[random.randrange(i)])
        for _ in range(random.randint(1, 4)):
            b[2 + random.randrange(108)] = random.choice([0x10, 0x21, 0x04])
        boards.append(bytes(b))
        continue
    b = bytearray([0xFF, random.randrange(256)] + [0xFF] * 108)
    for _ in range(random.randint(10, 40)):
        b[2 + random.randrange(54)] = random.choice([0x10, 0x11, 0x22, 0x33, 0x18, 0x29, 0x3A, 0x04, 0x08, 0x0B])
    boards.append(bytes(b))
def write(name, bs):
    with open(f"{d}/{name}", "wb") as f:
        f.write(len(bs).to_bytes(2, "big") + b"".join(bs))
write("big.zbd", boards)
changed = list(boards)
for k in range(100):
    i = k * 655 + 7
    b = bytearray(changed[i]); b[2 + 60] ^= 0x01; changed[i] = bytes(b)
write("changed.zbd", changed)
blank = [0xFF] * 108
write("flags.zbd", [bytes([i >> 8, i & 0xFF] + blank) for i in range(65535)])
one = []
for i in range(2000):
    b = bytearray([0xFF] * 110); b[2 + i % 108] = 0x10 + i // 108; one.append(bytes(b))
write("one_brick.zbd", one)
four = []
for i in range(65535):
    b = bytearray([0xFF] * 110)
    for _ in range(4):
        b[2 + random.randrange(108)] = random.choice([0x10, 0x11, 0x22, 0x33])
    four.append(bytes(b))
write("four_bricks.zbd", four)
PY
"$tool" text "$dir/big.zbd" >"$dir/big.txt"

now_us() { local t; t=$(date +%s%N); echo $((t / 1000)); }
time_us() { local t0 t1; t0=$(now_us); "$@" >/dev/null || [ $? -eq 1 ]; t1=$(now_us); echo $((t1 - t0)); }
export_us=() text_us=() build_us=() diff_us=() stats_us=()
for ((i = 0; i < runs; i++)); do
  export_us+=("$(time_us "$tool" export "$dir/big.zbd" "$dir/out.bin")")
  text_us+=("$(time_us sh -c '"$1" text "$2" >"$3"' - "$tool" "$dir/big.zbd" "$dir/out.txt")")
  build_us+=("$(time_us "$tool" build "$dir/big.txt" "$dir/built.zbd")")
  diff_us+=("$(time_us "$tool" diff "$dir/big.zbd" "$dir/changed.zbd")")
  stats_us+=("$(time_us "$tool" stats "$dir/big.zbd")")
done
cmp -s "$dir/big.zbd" "$dir/built.zbd" || { echo "build of the text differs from the set" >&2; exit 1; }
changed_boards=$("$tool" diff "$dir/big.zbd" "$dir/changed.zbd" | grep -c '^changed board' || true)
[ "$changed_boards" = 100 ] || { echo "diff found $changed_boards changed boards, not 100" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
e=$(median "${export_us[@]}")
report() {  # name median_us target_ratio peak_kb
  awk -v n="$1" -v t="$2" -v e="$e" -v r="$3" -v p="$4" 'BEGIN {
    printf "%-6s %7.1f ms = %5.2f x export (target <= %s x); max RSS %5.1f MiB (target <= 64 MiB)\n", n, t / 1000, t / e, r, p / 1024
  }'
}
awk -v e="$e" -v n="$runs" 'BEGIN { printf "export %7.1f ms (the yardstick); medians of %d alternating runs\n", e / 1000, n }'
report text "$(median "${text_us[@]}")" 3 "$(peak "$tool" text "$dir/big.zbd")"
report build "$(median "${build_us[@]}")" 3 "$(peak "$tool" build "$dir/big.txt" "$dir/built.zbd")"
report diff "$(median "${diff_us[@]}")" 5 "$(peak "$tool" diff "$dir/big.zbd" "$dir/changed.zbd")"
s=$(median "${stats_us[@]}")
near=$("$tool" stats "$dir/big.zbd" | grep -c '^near copy' || true)
awk -v t="$s" -v p="$(peak "$tool" stats "$dir/big.zbd")" -v k="$near" 'BEGIN {
  printf "stats  %7.1f ms (target <= 2000 ms), %d near copies found; max RSS %5.1f MiB (target <= 64 MiB)\n", t / 1000, k, p / 1024
}'
# CPU time (user + system) in microseconds, which other programs on a shared
# machine do not stretch as they stretch the wall clock.
cpu_us() {
  local TIMEFORMAT='%3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN { split(t, p, " "); printf "%d", (p[1] + p[2]) * 1000000 }'
}
for pack in flags one_brick four_bricks; do
  t=() c=()
  for ((i = 0; i < 5; i++)); do
    t+=("$(time_us "$tool" stats "$dir/$pack.zbd")")
    c+=("$(cpu_us "$tool" stats "$dir/$pack.zbd")")
  done
  groups=$("$tool" stats "$dir/$pack.zbd" | grep '^pack: ' | sed 's/.* near copies in \([0-9]*\) group.*/\1/')
  stopped=$("$tool" stats "$dir/$pack.zbd" | grep -c '^pack near copies looked for' || true)
  awk -v n="$pack" -v t="$(median "${t[@]}")" -v c="$(median "${c[@]}")" -v p="$(peak "$tool" stats "$dir/$pack.zbd")" \
    -v g="$groups" -v s="$stopped" 'BEGIN {
    printf "stats of %-11s %7.1f ms (target <= 2000 ms; CPU %.0f ms), %s groups%s; max RSS %5.1f MiB (target <= 64 MiB)\n", n, t / 1000, c / 1000, g, (s ? ", search stopped early" : ""), p / 1024
  }'
done
