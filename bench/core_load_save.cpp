// Load and save of the largest board set a file can hold (65535 boards,
// 7.2 MB), through the editor's own reader and writer, beside its floor: a
// raw read and write of the same bytes through file streams. Prints the
// time ratio (target: at most 1.5) and the memory of a loaded set beyond the
// process's base, as a ratio to the file's size (target: at most 1.2). A
// board in memory is its block of the file, so a load reads straight into
// the set and a save is one write out of it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;
fs::path source, target;
std::size_t file_size = 0;

// A 65535-board file with every kind of byte in it.
void make_fixture() {
  std::string templ = (fs::temp_directory_path() / "zelm-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  folder = templ;
  source = folder / "big.zbd";
  target = folder / "saved.zbd";
  std::string bytes;
  bytes.reserve(2 + 110 * 65535);
  bytes += '\xFF';
  bytes += '\xFF';
  for (long k = 0; k < 65535; ++k)
    for (int i = 0; i < 110; ++i) bytes += static_cast<char>((k * 7 + i * 13) & 0xFF);
  std::ofstream(source, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file_size = bytes.size();
}

void BM_LoadSave(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Board> boards;
    if (!read_board_set_file(source.string(), boards).ok()) state.SkipWithError("the fixture did not load");
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!write_board_set(out, boards)) state.SkipWithError("the set was not written");
    out.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_LoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The floor: the same bytes read whole and written whole, nothing decoded.
void BM_RawReadWrite(benchmark::State& state) {
  std::string buffer(file_size, '\0');
  for (auto _ : state) {
    {
      std::ifstream in(source, std::ios::binary);
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      if (static_cast<std::size_t>(in.gcount()) != file_size) state.SkipWithError("short read");
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.close();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_RawReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Keeps the fastest repetition of each benchmark, in wall-clock and in CPU
// time, to set them side by side. On a busy machine the CPU time is the
// steadier of the two.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Best {
    double real = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();
  };
  std::map<std::string, Best> best;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      Best& b = best[r.run_name.function_name];
      b.real = std::min(b.real, r.GetAdjustedRealTime());
      b.cpu = std::min(b.cpu, r.GetAdjustedCPUTime());
    }
  }
};

long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// The memory a loaded set takes: the heap it holds afterwards, and the peak
// resident size during the load beyond what the process held before.
void measure_memory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from the current size
  const long rss_before = status_kb("VmRSS");
  const std::size_t heap_before = mallinfo2().uordblks;
  std::vector<Board> boards;
  if (!read_board_set_file(source.string(), boards).ok()) std::abort();
  const std::size_t heap_after = mallinfo2().uordblks;
  const long peak = status_kb("VmHWM");
  const double held = static_cast<double>(heap_after - heap_before);
  const double peak_bytes = static_cast<double>(peak - rss_before) * 1024.0;
  std::printf("memory: file %zu bytes; heap held by the loaded set %.0f bytes (%.2f x file); "
              "peak resident growth %.0f bytes (%.2f x file, target <= 1.2)\n",
              file_size, held, held / static_cast<double>(file_size), peak_bytes,
              peak_bytes / static_cast<double>(file_size));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  make_fixture();
  measure_memory();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto work = reporter.best.find("BM_LoadSave"), floor = reporter.best.find("BM_RawReadWrite");
  if (work != reporter.best.end() && floor != reporter.best.end())
    std::printf("load+save %.1f ms wall, %.1f ms CPU; raw read+write %.1f ms wall, %.1f ms CPU\n"
                "load+save / raw read+write = %.2f in wall-clock time, %.2f in CPU time (target <= 1.5)\n",
                work->second.real, work->second.cpu, floor->second.real, floor->second.cpu,
                work->second.real / floor->second.real, work->second.cpu / floor->second.cpu);

  benchmark::Shutdown();
  fs::remove_all(folder);
  return 0;
}
