// The alignment that diff and merge build on, on the largest sets a file
// can hold (65535 boards shaped like a designer's pack: sparse boards, many
// of them blank, every 50th an exact copy of an earlier one).
// - Near sets: the pack against itself with 100 boards changed in a few
//   cells and one board inserted near the front (the last one dropped, so
//   both hold 65535). Target: well under 100 ms, since the window is to
//   show these marks in at most 300 ms.
// - Unrelated sets: two packs with nothing in common, where the cost table
//   reaches its budget. Target: a few seconds at most, and the table's
//   memory bounded (16 MiB of steps).
#include <benchmark/benchmark.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "files/board_blocks.h"
#include "files/set_alignment.h"

namespace {

BoardBlocks make_pack(std::uint32_t seed) {
  std::mt19937 rng(seed);
  BoardBlocks boards(max_file_boards);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    BoardBlock& b = boards[i];
    b.fill(0xFF);
    if (i % 50 == 0 && i > 0) {
      b = boards[rng() % i];
      continue;
    }
    if (rng() % 4 == 0) continue;  // blank
    b[1] = static_cast<std::uint8_t>(rng());
    for (int k = 10 + static_cast<int>(rng() % 30); k-- > 0;)
      b[2 + rng() % 54] = static_cast<std::uint8_t>(0x10 + rng() % 40);
  }
  return boards;
}

BoardBlocks near_copy(const BoardBlocks& a) {
  std::mt19937 rng(7);
  BoardBlocks b = a;
  for (int k = 0; k < 100; ++k) {
    BoardBlock& changed = b[static_cast<std::size_t>(k) * 655 + 7];
    for (int c = 1 + static_cast<int>(rng() % 4); c-- > 0;) changed[2 + rng() % 108] ^= 0x01;
  }
  BoardBlock inserted;
  inserted.fill(0xFF);
  inserted[2] = 0x22;
  b.insert(b.begin() + 3, inserted);
  b.pop_back();
  return b;
}

const BoardBlocks pack = make_pack(1);
const BoardBlocks near_pack = near_copy(pack);
const BoardBlocks other_pack = make_pack(2);
std::map<std::string, double> best_ms;

void BM_AlignNearSets(benchmark::State& state) {
  SetAlignment al;
  for (auto _ : state) {
    al = align_sets(pack, near_pack);
    benchmark::DoNotOptimize(al.a_to_b.data());
  }
  long changed = 0;
  for (std::size_t i = 0; i < pack.size(); ++i) {
    const int j = al.a_to_b[i];
    changed += j >= 0 && !al.moved[i] && pack[i] != near_pack[static_cast<std::size_t>(j)];
  }
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["whole"] = al.whole;
}
BENCHMARK(BM_AlignNearSets)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_AlignUnrelatedSets(benchmark::State& state) {
  SetAlignment al;
  for (auto _ : state) {
    al = align_sets(pack, other_pack);
    benchmark::DoNotOptimize(al.a_to_b.data());
  }
  state.counters["whole"] = al.whole;
}
BENCHMARK(BM_AlignUnrelatedSets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// Keeps the fastest repetition of each, to print it beside its target.
class BestReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      auto [at, fresh] = best_ms.try_emplace(r.run_name.function_name, r.GetAdjustedRealTime());
      if (!fresh) at->second = std::min(at->second, r.GetAdjustedRealTime());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (best_ms.count("BM_AlignNearSets"))
    std::printf("alignment of two sets of %d boards, 100 changed and 1 inserted: %.2f ms (target well under 100 ms)\n",
                max_file_boards, best_ms["BM_AlignNearSets"]);
  if (best_ms.count("BM_AlignUnrelatedSets"))
    std::printf("alignment of two unrelated sets of %d boards, up to the table's budget: %.0f ms (target a few seconds)\n",
                max_file_boards, best_ms["BM_AlignUnrelatedSets"]);
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of the whole benchmark: %.1f MiB (the two sets 13.7 MiB, the table's steps at most 16 MiB)\n",
              static_cast<double>(usage.ru_maxrss) / 1024);
#endif
  benchmark::Shutdown();
  return 0;
}
