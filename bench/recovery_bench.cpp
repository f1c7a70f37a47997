// What a recovery copy costs the window's thread: taking the board set's
// bytes and handing them to the store's worker, for a typical set of 50
// boards and for the largest a file holds (65535 boards, 7.2 MB). The copy
// is written on the worker meanwhile, as in the editor; the last one is
// waited for outside the measured time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "board/board_set.h"
#include "keeping/board_snapshot.h"
#include "keeping/recovery_store.h"

namespace {

// Blank boards: every byte 0xFF.
std::vector<Board> make_set(int boards) {
  Board blank;
  std::memset(&blank, 0xFF, sizeof blank);
  return std::vector<Board>(static_cast<std::size_t>(boards), blank);
}

void BM_RecoverySnapshot(benchmark::State& state) {
  const std::vector<Board> set = make_set(static_cast<int>(state.range(0)));
  QTemporaryDir data;
  RecoveryStore store(data.path());
  for (auto _ : state) {
    QByteArray bytes = board_set_snapshot(set);
    store.write({std::move(bytes), QStringLiteral("/home/me/castle.zbd"), QDateTime::currentDateTime()});
  }
  store.wait();
  state.SetBytesProcessed(state.iterations() * (2 + 110 * state.range(0)));
}
BENCHMARK(BM_RecoverySnapshot)->Arg(50)->Arg(65535)->Unit(benchmark::kMicrosecond);

// The snapshot alone, to tell it from the hand-over.
void BM_SnapshotOnly(benchmark::State& state) {
  const std::vector<Board> set = make_set(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board_set_snapshot(set));
}
BENCHMARK(BM_SnapshotOnly)->Arg(50)->Arg(65535)->Unit(benchmark::kMicrosecond);

// As the editor takes them, at most one a second: the worker is done with
// the copy before when the next is taken. The median of 21.
double window_thread_ms(int boards) {
  const std::vector<Board> set = make_set(boards);
  QTemporaryDir data;
  RecoveryStore store(data.path());
  std::vector<double> ms;
  for (int i = 0; i < 21; ++i) {
    store.wait();
    QElapsedTimer t;
    t.start();
    store.write({board_set_snapshot(set), QStringLiteral("/home/me/castle.zbd"), QDateTime::currentDateTime()});
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  store.wait();
  std::nth_element(ms.begin(), ms.begin() + 10, ms.end());
  return ms[10];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("recovery copy of 50 boards: %.3f ms on the window's thread (target at most 2 ms); median of 21\n",
              window_thread_ms(50));
  std::printf("recovery copy of 65535 boards: %.3f ms on the window's thread, for information; median of 21\n",
              window_thread_ms(65535));
  return 0;
}
