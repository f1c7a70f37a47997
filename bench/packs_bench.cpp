// Steps on a selection of 10,000 boards in the largest set, on the real
// main window with the overview open, each with the views' handling of its
// signals and the events that follow: moving them to a gap, deleting,
// duplicating and pasting them, and undoing each; Next + Prev beside them
// as the floor. And the Import Boards picker opening on a file of 65,535
// boards, to its first painted frame, with and without reading the file.
//
// Moving and deleting work on a set of 65,535 boards; duplicating and
// pasting put 10,000 boards into a set of 55,535, which they fill.
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/window_bench_main.h"

#include "board/board_set.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "dialogs/import_boards_dialog.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "files/board_block.h"
#include "platform/scripted_platform.h"
#include "window/commands.h"
#include "window/main_window.h"
#include "panes/overview.h"

namespace {

const Environment* bench_env = nullptr;

constexpr int big_set = 65535;
constexpr int selected_boards = 10000;

// Boards that differ from one another, as a real pack's do.
Board board_of(int k) {
  Board b = BoardSet().make_board();
  b.reserved = static_cast<std::uint8_t>(k);
  b.bonus_flags = static_cast<std::uint8_t>(k >> 8);
  for (int i = 0; i < board_cells; i += 1 + k % 7) b.cell(i) = static_cast<std::uint8_t>(k % 13);
  return b;
}

std::vector<Board> boards(int n) {
  std::vector<Board> set;
  set.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) set.push_back(board_of(k));
  return set;
}

// A selection spread over the whole set, as a filter's finds are: every
// `n / selected_boards`-th board.
std::vector<int> spread_selection(int n) {
  std::vector<int> at;
  const int step = n / selected_boards;
  for (int i = 0; i < selected_boards; ++i) at.push_back(i * step + step / 2);
  return at;
}

struct Pack {
  MainWindow* w;
  explicit Pack(int n) {
    w = new MainWindow(*bench_env);
    w->show();
    doc().replace(boards(n));
    doc().go_to(n / 2);
    w->dispatch(IDM_OVERVIEW);
    w->overview_window()->view->viewport()->grab();
    settle();
  }
  ~Pack() {
    delete w->overview_window().data();
    w->mark_shut_down();
    delete w;
  }
  Document& doc() { return w->document(); }
  void select() {
    const std::vector<int> at = spread_selection(doc().count());
    doc().board_selection().select(at, at[at.size() / 2]);
  }
  // The events the step left: the views' updates and paints.
  static void settle() { QCoreApplication::processEvents(); }
};

using Step = PackResult (*)(Document&);

// The step on the selection, then its undo, each timed on its own.
template <class Run>
void step_and_undo(benchmark::State& state, int n, bool time_undo, Run run) {
  Pack pack(n);
  for (auto _ : state) {
    state.PauseTiming();
    pack.select();
    Pack::settle();
    if (time_undo) {
      if (run(pack.doc()) != PackResult::done) state.SkipWithError("the step was not done");
      Pack::settle();
    }
    state.ResumeTiming();
    if (time_undo) {
      pack.w->dispatch(IDM_UNDO);
    } else if (run(pack.doc()) != PackResult::done) {
      state.SkipWithError("the step was not done");
    }
    Pack::settle();
    state.PauseTiming();
    if (!time_undo) pack.w->dispatch(IDM_UNDO);
    Pack::settle();
    state.ResumeTiming();
  }
}

PackResult move_to_front(Document& doc) { return move_boards_to(doc, 0); }
PackResult paste_ten_thousand(Document& doc) {
  static const BoardBlocks pasted = [] {
    BoardBlocks b;
    for (int k = 0; k < selected_boards; ++k) b.push_back(block_of_board(board_of(k * 3)));
    return b;
  }();
  return paste_boards(doc, pasted);
}

void BM_NextPrev(benchmark::State& state) {
  Pack pack(big_set);
  for (auto _ : state) {
    pack.w->dispatch(IDM_NEXT);
    Pack::settle();
    pack.w->dispatch(IDM_PREV);
    Pack::settle();
  }
  state.SetLabel("the floor: two commands with their refresh");
}
BENCHMARK(BM_NextPrev)->Unit(benchmark::kMillisecond);

#define PACK_STEP(name, n, run)                                                                              \
  void BM_##name(benchmark::State& state) { step_and_undo(state, n, false, run); }                           \
  BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime();                                         \
  void BM_##name##Undo(benchmark::State& state) { step_and_undo(state, n, true, run); }                     \
  BENCHMARK(BM_##name##Undo)->Unit(benchmark::kMillisecond)->UseRealTime();

PACK_STEP(Move, big_set, move_to_front)
PACK_STEP(Delete, big_set, delete_boards)
PACK_STEP(Duplicate, big_set - selected_boards, duplicate_boards)
PACK_STEP(Paste, big_set - selected_boards, paste_ten_thousand)

// The picker for a file of 65,535 boards: made, shown and painted once.
void BM_ImportPickerOpen(benchmark::State& state) {
  MainWindow w(*bench_env);
  w.show();
  BoardBlocks file;
  for (int k = 0; k < big_set; ++k) file.push_back(block_of_board(board_of(k)));
  for (auto _ : state) {
    ImportBoardsDialog picker(file, QStringLiteral("big.zbd"), w.bricks(), &w);
    picker.show();
    QImage frame = picker.grab().toImage();
    benchmark::DoNotOptimize(frame);
    state.PauseTiming();
    picker.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  w.mark_shut_down();
  state.SetLabel("made, shown and the first frame painted");
}
BENCHMARK(BM_ImportPickerOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from the file on: read by the one reader, then the picker made,
// shown and painted, as Import Boards runs once the chooser has closed.
void BM_ImportFileToPicker(benchmark::State& state) {
  MainWindow w(*bench_env);
  w.show();
  BoardBlocks blocks;
  for (int k = 0; k < big_set; ++k) blocks.push_back(block_of_board(board_of(k)));
  const std::string path = bench_env->program_dir + "/big.zbd";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << board_set_bytes(blocks);
  for (auto _ : state) {
    const std::optional<BoardBlocks> file = read_boards_to_import(path);
    if (!file) state.SkipWithError("the file was not read");
    ImportBoardsDialog picker(*file, QStringLiteral("big.zbd"), w.bricks(), &w);
    picker.show();
    QImage frame = picker.grab().toImage();
    benchmark::DoNotOptimize(frame);
    state.PauseTiming();
    picker.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  w.mark_shut_down();
  state.SetLabel("read, made, shown and the first frame painted");
}
BENCHMARK(BM_ImportFileToPicker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return run_window_benchmarks(argc, argv, bench_env, [](const std::string& name, double ms, double floor) {
    if (name == "BM_ImportPickerOpen")
      std::printf("import picker open on %d boards: %.2f ms (target: at most 100 ms)\n", big_set, ms);
    else if (name == "BM_ImportFileToPicker")
      std::printf("import of a file of %d boards, read to the picker's first frame: %.2f ms\n", big_set, ms);
    else
      std::printf("%s on %d boards: %.2f ms (target: at most 50 ms); %.1f x Next + Prev\n", name.c_str() + 3,
                  selected_boards, ms, times_floor(ms, floor));
  });
}
