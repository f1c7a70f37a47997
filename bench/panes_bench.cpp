// Drawing the board at 300%, beside its floor: one copy of the finished
// 432 x 288 board image into a pane-sized image, as a paint does. And the
// overview of 65535 boards as a manager of the pack: selecting every board
// and starting a drag, and its share of a step on 10,000 boards.
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "document/pack_edits.h"
#include "panes/board_pane.h"
#include "panes/overview.h"
#include "pane_tools/tool_box.h"
#include "drawing/brick_images.h"
#include "panes/pickers.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"

namespace {

constexpr int z = 12;

// What the benchmarks draw and paint: a document shown by a pane at 300%.
struct Scene {
  Document doc;
  BrickImages images;
  Selections selections;
  ToolBox tools{doc, selections};
  std::unique_ptr<BoardPane> pane;
};
Scene* scene = nullptr;

// Every cell a colourable brick in a palette other than the current one.
void fill_board() {
  Board b = BoardSet().make_board();
  const int kinds[] = {0, 1, 2, 3, 4, 8, 9, 10};
  for (int i = 0; i < board_cells; ++i) b.cell(i) = static_cast<CellCode>(16 * (2 + i % 12) + kinds[i % 8]);
  scene->doc.replace({b});
  scene->selections.set_current_palette(0);
}

void BM_ShowFloor(benchmark::State& state) {
  QImage backing(36 * z, 28 * z + 28, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&backing);
    painter.drawImage(0, 0, scene->pane->board_image());
    painter.end();
    benchmark::DoNotOptimize(backing.constBits());
  }
}
BENCHMARK(BM_ShowFloor);

void BM_PaneRepaint(benchmark::State& state) {
  for (auto _ : state) scene->pane->repaint();
}
BENCHMARK(BM_PaneRepaint);

void BM_RedrawBoard(benchmark::State& state) {
  fill_board();
  for (auto _ : state) {
    scene->pane->redraw_board();
    scene->pane->repaint();
  }
}
BENCHMARK(BM_RedrawBoard);

void BM_PaintCell(benchmark::State& state) {
  fill_board();
  BoardPane* pane = scene->pane.get();
  pane->redraw_board();
  const QPointF at(4 * z * 4 + 3, 2 * z * 5 + 3);
  int k = 0;
  // Each press paints the cell with the other brick: the cell stored,
  // drawn and shown. (The stroke becomes a step of the history when the
  // button is released, after the user has seen the cell.)
  for (auto _ : state) {
    scene->selections.left_brick = static_cast<std::uint8_t>(1 + (k++ & 1));
    QMouseEvent press(QEvent::MouseButtonPress, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
  }
  scene->doc.end_stroke();
}
BENCHMARK(BM_PaintCell);

// A pack of 65535 boards, every 50th an exact copy of the one before, and
// the overview showing it; no board pane, so that the times are the
// overview's and the document's alone.
struct Pack {
  Document doc;
  std::unique_ptr<Overview> overview;
  explicit Pack(bool with_overview) {
    std::vector<Board> boards(max_file_boards);
    for (int k = 0; k < max_file_boards; ++k) {
      Board& b = boards[static_cast<std::size_t>(k)];
      b = BoardSet().make_board();
      b.bonus_flags = static_cast<std::uint8_t>(k % 7 == 0);
      for (int c = 0; c < 4; ++c) b.cell((k * 7 + c * 29) % board_cells) = static_cast<std::uint8_t>(16 + (k + c) % 100);
      b.cell(107) = static_cast<std::uint8_t>(k >> 8);
      b.cell(106) = static_cast<std::uint8_t>(k & 0xFF);
      if (k % 50 == 49) b = boards[static_cast<std::size_t>(k - 1)];
    }
    doc.replace(std::move(boards));
    doc.go_to(30000);
    if (!with_overview) return;
    overview = std::make_unique<Overview>(doc, scene->images, nullptr);
    overview->resize(6 * 120 + 40, 480);
    overview->show();
    QCoreApplication::processEvents();
    overview->follow();  // the current board in sight
    QCoreApplication::processEvents();
    overview->view->viewport()->repaint();
  }
  QWidget* viewport() { return overview->view->viewport(); }
  QPoint centre_of(int board) { return overview->view->visualRect(overview->model->index(board)).center(); }
  void send_mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &e);
  }
  void send_key(int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(overview->view, &e);
  }
};

// Ctrl+A on 65535 boards, a press on the current board and a move past the
// drag distance, with the frame painted after each: the drag has started
// and its bar is drawn.
void BM_OverviewSelectAllAndDrag(benchmark::State& state) {
  Pack pack(true);
  const int current = pack.doc.board_index();
  const QPoint from = pack.centre_of(current), to = from + QPoint(40, 0);
  bool started = true;
  for (auto _ : state) {
    pack.send_key(Qt::Key_A, Qt::ControlModifier);
    pack.viewport()->repaint();
    pack.send_mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    pack.send_mouse(QEvent::MouseMove, to, Qt::LeftButton);
    pack.viewport()->repaint();
    state.PauseTiming();
    started = started && pack.overview->drop_gap() >= 0;
    pack.send_key(Qt::Key_Escape);
    pack.send_mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    pack.doc.board_selection().select_one(current);
    pack.viewport()->repaint();
    state.ResumeTiming();
  }
  if (!started) state.SkipWithError("no drag started");
}
BENCHMARK(BM_OverviewSelectAllAndDrag);

// 10,000 boards (every sixth) moved to the front and back again, with and
// without the overview open: the difference is the overview's share of a
// step on a selection, its marks found again and its frame painted.
void pack_step(benchmark::State& state, bool with_overview) {
  Pack pack(with_overview);
  std::vector<int> chosen;
  for (int k = 0; chosen.size() < 10000; k += 6) chosen.push_back(k + 3);
  pack.doc.board_selection().select(chosen, chosen.front());
  if (move_boards_to(pack.doc, 0) != PackResult::done) state.SkipWithError("no step");
  for (auto _ : state) {
    pack.doc.undo();
    if (with_overview) pack.viewport()->repaint();
    pack.doc.redo();
    if (with_overview) pack.viewport()->repaint();
  }
}
void BM_PackStepAlone(benchmark::State& state) { pack_step(state, false); }
void BM_PackStepWithOverview(benchmark::State& state) { pack_step(state, true); }
BENCHMARK(BM_PackStepAlone);
BENCHMARK(BM_PackStepWithOverview);

// Finding the exact copies among 65535 boards, which the marks do once per
// change of the set.
void BM_FindCopies(benchmark::State& state) {
  Pack pack(false);
  for (auto _ : state) benchmark::DoNotOptimize(find_copies(pack.doc.boards()));
}
BENCHMARK(BM_FindCopies);

// Keeps each benchmark's CPU time per iteration for the ratios: the drawing
// runs on one thread, and CPU time holds steady on a busy machine.
struct RatioReporter : benchmark::ConsoleReporter {
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope(ui);

  Scene owned;
  scene = &owned;
  owned.images.load_bricks();
  owned.selections.zoom = z;
  owned.pane = std::make_unique<BoardPane>(owned.doc, owned.images, owned.selections, owned.tools, make_board_image);
  owned.pane->set_zoom(z);
  owned.pane->setFixedSize(36 * z, 28 * z + 28);
  owned.pane->show();
  // The brick picker is there as in the editor.
  BrickPicker picker(owned.selections, owned.images);
  picker.setFixedSize(4 * z + 2, 28 * z + 28);
  picker.show();
  QCoreApplication::processEvents();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.ns["BM_ShowFloor"];
  const double repaint = reporter.ns["BM_PaneRepaint"];
  if (floor > 0) {
    std::printf("redraw_board at 300%%: %.2f x the floor (target at most 8); %.2f x the pane's own repaint\n",
                reporter.ns["BM_RedrawBoard"] / floor, reporter.ns["BM_RedrawBoard"] / repaint);
    std::printf("one painted cell at 300%%: %.2f x the floor (target at most 2); %.2f x the pane's own repaint\n",
                reporter.ns["BM_PaintCell"] / floor, reporter.ns["BM_PaintCell"] / repaint);
  }
  const double ms = 1e-6;
  if (reporter.ns.count("BM_OverviewSelectAllAndDrag"))
    std::printf("select all + start a drag in the overview of 65535 boards: %.2f ms (target at most 16)\n",
              reporter.ns["BM_OverviewSelectAllAndDrag"] * ms);
  if (reporter.ns.count("BM_PackStepAlone") && reporter.ns.count("BM_PackStepWithOverview"))
    std::printf("move of 10000 of 65535 boards, undo + redo: %.2f ms alone, %.2f ms with the overview; "
              "the overview's share %.2f ms a step (the step's target at most 50)\n",
              reporter.ns["BM_PackStepAlone"] * ms, reporter.ns["BM_PackStepWithOverview"] * ms,
              (reporter.ns["BM_PackStepWithOverview"] - reporter.ns["BM_PackStepAlone"]) * ms / 2);
  if (reporter.ns.count("BM_FindCopies"))
    std::printf("exact copies among 65535 boards found: %.2f ms\n", reporter.ns["BM_FindCopies"] * ms);
  owned.pane.reset();
  benchmark::Shutdown();
  return 0;
}
