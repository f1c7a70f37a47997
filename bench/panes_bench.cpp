// Drawing the board at 300%, beside its floor: one copy of the finished
// 432 x 288 board image into a pane-sized image, as a paint does.
#include <QApplication>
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
#include "panes/board_pane.h"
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
  owned.pane.reset();
  benchmark::Shutdown();
  return 0;
}
