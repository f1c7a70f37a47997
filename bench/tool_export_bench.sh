#!/usr/bin/env bash
# zelm-tool export of the largest board set (65535 boards, 7.2 MB) to .bin,
# beside its floor: a durable copy of the same file (dd ... conv=fsync) into
# the same folder. Both are timed as whole processes, in alternating runs;
# the medians are compared (target: at most 1.5), in wall-clock time and,
# since other programs on a shared machine stretch the wall clock, in CPU
# time (user + system, as /usr/bin/time counts it). Also the export's peak
# memory, its max RSS (target: at most 24 MiB).
#   bench/tool_export_bench.sh [ZELM_TOOL] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-${ZELM_BUILD_DIR:-build}/tools/zelm-tool}
runs=${2:-21}
[ -x /usr/bin/time ] || bash scripts/install_packages.sh time

# On the disk the build is on, not in a memory-backed /tmp where a flush
# costs nothing.
dir=$(mktemp -d "$(dirname "$tool")/export-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
# Any bytes make a valid set: count 65535, then 65535 blocks.
printf '\377\377' >"$dir/big.zbd"
head -c $((110 * 65535)) /dev/urandom >>"$dir/big.zbd"

now_us() { local t; t=$(date +%s%N); echo $((t / 1000)); }
# CPU time of the last command run through `cpu`, in microseconds (bash's
# own timing, to the millisecond).
cpu() {
  local TIMEFORMAT='%3U %3S'
  { time "$@" 2>&3; } 3>&2 2>"$dir/cpu"
}
cpu_us() { awk '{printf "%d", ($1 + $2) * 1000000}' "$dir/cpu"; }
tool_us=() copy_us=() tool_cpu=() copy_cpu=()
for ((i = 0; i < runs; i++)); do
  t0=$(now_us)
  cpu dd if="$dir/big.zbd" of="$dir/copy.bin" bs=1M conv=fsync status=none
  t1=$(now_us)
  copy_cpu+=("$(cpu_us)")
  cpu "$tool" export "$dir/big.zbd" "$dir/out.bin"
  t2=$(now_us)
  tool_cpu+=("$(cpu_us)")
  copy_us+=($((t1 - t0)))
  tool_us+=($((t2 - t1)))
done
cmp -s "$dir/big.zbd" "$dir/out.bin" || { echo "the export differs from its input" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
tool_median=$(median "${tool_us[@]}")
copy_median=$(median "${copy_us[@]}")
tool_cpu_median=$(median "${tool_cpu[@]}")
copy_cpu_median=$(median "${copy_cpu[@]}")
awk -v t="$tool_median" -v c="$copy_median" -v tc="$tool_cpu_median" -v cc="$copy_cpu_median" -v n="$runs" 'BEGIN {
  printf "zelm-tool export %.1f ms; durable copy (dd conv=fsync) %.1f ms; medians of %d alternating runs\n", t / 1000, c / 1000, n
  printf "export / durable copy = %.2f (target <= 1.5)\n", t / c
  printf "CPU time (user + system): export %.0f ms, durable copy %.0f ms; ratio %.2f\n", tc / 1000, cc / 1000, (cc > 0 ? tc / cc : 0)
}'

peak_kb=$(/usr/bin/time -f %M "$tool" export "$dir/big.zbd" "$dir/out.bin" 2>&1 >/dev/null | tail -1)
copy_kb=$(/usr/bin/time -f %M dd if="$dir/big.zbd" of="$dir/copy.bin" bs=1M conv=fsync status=none 2>&1 | tail -1)
awk -v p="$peak_kb" -v c="$copy_kb" 'BEGIN {
  printf "peak memory (max RSS): export %.1f MiB (target <= 24 MiB); durable copy %.1f MiB\n", p / 1024, c / 1024
}'
