// A comparison of two sets of 65,535 boards on the real main window, 100
// boards changed and one inserted near the front: from the other set in
// memory to the overview's marks painted (the alignment, the marks, the
// overview opened or marked, its frame painted), and a step to the next
// change with the events after it (the board pane's outlines, the status
// bar, the overview scrolled and painted). Next + Prev beside them as the
// floor.
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/window_bench_main.h"

#include "board/board_set.h"
#include "commands/environment.h"
#include "compare/set_source.h"
#include "document/board_document.h"
#include "files/board_block.h"
#include "panes/board_pane.h"
#include "panes/overview.h"
#include "platform/scripted_platform.h"
#include "window/commands.h"
#include "window/compare_commands.h"
#include "window/main_window.h"

namespace {

const Environment* bench_env = nullptr;
constexpr int big_set = 65535;
constexpr int changed_boards = 100;

// Boards that differ from one another, as a real pack's do.
Board board_of(int k) {
  Board b = BoardSet().make_board();
  b.reserved = static_cast<std::uint8_t>(k);
  b.bonus_flags = static_cast<std::uint8_t>(k >> 8);
  for (int i = 0; i < board_cells; i += 1 + k % 7) b.cell(i) = static_cast<std::uint8_t>(k % 13);
  return b;
}

// The document's boards, and the other set: the same less the board
// inserted near the front, with 100 boards spread over the set changed.
struct Sets {
  std::vector<Board> mine;
  BoardBlocks other;
  Sets() {
    for (int k = 0; k < big_set; ++k) mine.push_back(board_of(k));
    for (int k = 0; k < big_set; ++k)
      if (k != 10) other.push_back(block_of_board(mine[static_cast<std::size_t>(k)]));
    for (int i = 0; i < changed_boards; ++i) other[static_cast<std::size_t>(i * 650 + 300)][40] ^= 0x5A;
  }
};

struct Window {
  MainWindow w{*bench_env};
  explicit Window(const Sets& sets) {
    w.show();
    w.document().replace(sets.mine);
    w.document().go_to(0);
    settle();
  }
  ~Window() {
    delete w.overview_window().data();
    w.mark_shut_down();
  }
  void paint_overview() { w.overview_window()->view->viewport()->grab(); }
  static void settle() { QCoreApplication::processEvents(); }
};

void BM_NextPrev(benchmark::State& state) {
  static const Sets sets;
  Window win(sets);
  win.w.dispatch(IDM_OVERVIEW);
  for (auto _ : state) {
    win.w.dispatch(IDM_NEXT);
    Window::settle();
    win.w.dispatch(IDM_PREV);
    Window::settle();
  }
  state.SetLabel("the floor: two commands with their refresh, the overview open");
}
BENCHMARK(BM_NextPrev)->Unit(benchmark::kMillisecond);

// From the other set in memory to the overview's first frame with the marks.
void BM_CompareToMarksShown(benchmark::State& state) {
  static const Sets sets;
  Window win(sets);
  for (auto _ : state) {
    win.w.compare().compare_with(sets.other, QStringLiteral("other.zbd"), SetComparison::Order::other_then_document);
    win.paint_overview();
    state.PauseTiming();
    if (win.w.compare().comparison()->count(SetComparison::Kind::changed) != changed_boards)
      state.SkipWithError("the marks are not the 100 changed boards");
    win.w.compare().end();
    Window::settle();
    state.ResumeTiming();
  }
  state.SetLabel("alignment, marks, overview opened and painted");
}
BENCHMARK(BM_CompareToMarksShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// F8: the next change made current, outlined, counted and painted.
void BM_NextChange(benchmark::State& state) {
  static const Sets sets;
  Window win(sets);
  win.w.compare().compare_with(sets.other, QStringLiteral("other.zbd"), SetComparison::Order::other_then_document);
  win.paint_overview();
  for (auto _ : state) {
    win.w.dispatch(IDM_NEXT_CHANGE);
    Window::settle();
    win.paint_overview();
    win.w.board_pane()->grab();
  }
  state.SetLabel("current board, outlines, status, overview scrolled and painted");
}
BENCHMARK(BM_NextChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return run_window_benchmarks(argc, argv, bench_env, [](const std::string& name, double ms, double floor) {
    if (name == "BM_CompareToMarksShown")
      std::printf("comparison of two sets of %d boards to its marks shown: %.1f ms (target: at most 300 ms); %.0f x Next + Prev\n",
                  big_set, ms, times_floor(ms, floor));
    else if (name == "BM_NextChange")
      std::printf("next change on %d boards: %.2f ms (target: at most 16 ms); %.1f x Next + Prev\n", big_set, ms,
                  times_floor(ms, floor));
  });
}
