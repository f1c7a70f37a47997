#!/usr/bin/env bash
# Runs every benchmark and prints each figure beside its floor as a ratio,
# with the machine it ran on. The README's Performance section shows its output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${ZELM_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "$(free -g | awk '/Mem:/{print $2}') GiB; load average $(cut -d' ' -f1-3 /proc/loadavg); $(date -u +%F)"
echo
summary() { grep -v -E '^\[|^-{5}|^Benchmark|^Run on|^CPU Caches|^  L[123]|^Load Average|WARNING|XDG_RUNTIME|propagateSizeHints|does not support raise|^Running' | sed 's/\x1b\[[0-9;]*m//g'; }

echo "== Board set file: load and save of 65535 boards, and memory"
"$build/bench/core_load_save" 2>&1 | summary
echo
echo "== The alignment of two sets of 65535 boards that diff and merge build on"
"$build/bench/core_align" 2>&1 | summary
echo
echo "== zelm-tool export of 65535 boards to .bin, whole process, beside a durable copy of the file"
bash bench/tool_export_bench.sh "$build/tools/zelm-tool"
echo
echo "== zelm-tool text, build, diff and stats of 65535 boards, whole process, beside its export"
bash bench/tool_pipeline_bench.sh "$build/tools/zelm-tool"
echo
echo "== Board pane at 300%: full redraw and one painted cell"
"$build/bench/panes_bench" 2>&1 | summary
echo
echo "== Start-up, commands, undo and redo, and the overview on 65535 boards"
"$build/bench/shell_bench" 2>&1 | summary
echo
echo "== Recovery copy: the snapshot and its hand-over, on the window's thread"
"$build/bench/recovery_bench" 2>&1 | summary
echo
echo "== Replace Bricks on every board of 65535, one step of the history"
"$build/bench/core_replace" 2>&1 | summary
echo
echo "== Steps on 10,000 selected boards of 65535 with the overview open, and the Import Boards picker"
"$build/bench/packs_bench" 2>&1 | summary
echo
echo "== A comparison of two sets of 65535 boards on the window: its marks shown, and a step to the next change"
"$build/bench/compare_bench" 2>&1 | summary
