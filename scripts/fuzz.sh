#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for the
# given seconds on a scratch copy of its seed corpus; fails on any finding.
#   scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_board_set fuzz_ini fuzz_pdb_name fuzz_board_text fuzz_set_merge)

bash scripts/install_packages.sh cmake make clang libclang-rt-14-dev

build=${ZELM_FUZZ_BUILD_DIR:-$root/build-fuzz}
log=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$log" "$scratch"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset fuzz -B "$build" >"$log" 2>&1 \
    || { cat "$log"; exit 1; }
fi
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -i -E 'warning|error' "$log" || true

# Findings are kept outside the scratch folder so that they survive the run.
findings=${ZELM_FUZZ_FINDINGS:-$build/findings}
mkdir -p "$findings"
failed=()
for t in "${targets[@]}"; do
  corpus=$scratch/$t
  mkdir -p "$corpus"
  cp -r "fuzz/corpus/$t/." "$corpus/"
  out=$scratch/$t.log
  status=0
  "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 \
    -artifact_prefix="$findings/$t-" >"$out" 2>&1 || status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out" | grep -o '[0-9]*$' || echo "?")
  echo "$t: $execs executions in ${seconds}s, exit $status"
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    grep -E 'check failed|ERROR|SUMMARY|runtime error|Test unit written' "$out" | head -20 || tail -30 "$out"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
