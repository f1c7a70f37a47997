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
#include "panes/board_drawing.h"
#include "panes/board_pane.h"
#include "panes/brick_images.h"
#include "panes/pickers.h"
#include "panes/selections.h"
#include "platform/scripted_platform.h"

namespace {

constexpr int z = 12;
BoardPane* pane = nullptr;

// Every cell a colourable brick in a palette other than the current one, so
// each drawing borrows and gives back its image.
void fill_board() {
  free_boards();
  current_board = make_board();
  const int kinds[] = {0, 1, 2, 3, 4, 8, 9, 10};
  for (int i = 0; i < board_cells; ++i) current_board->cell(i) = static_cast<CellCode>(16 * (2 + i % 12) + kinds[i % 8]);
  current_palette = 0;
  recolour_bricks(palettes[0], 255);
}

void BM_ShowFloor(benchmark::State& state) {
  QImage backing(36 * z, 28 * z + 28, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&backing);
    painter.drawImage(0, 0, board_image);
    painter.end();
    benchmark::DoNotOptimize(backing.constBits());
  }
}
BENCHMARK(BM_ShowFloor);

void BM_PaneRepaint(benchmark::State& state) {
  for (auto _ : state) pane->repaint();
}
BENCHMARK(BM_PaneRepaint);

void BM_RedrawBoard(benchmark::State& state) {
  fill_board();
  for (auto _ : state) {
    redraw_board();
    pane->repaint();
  }
}
BENCHMARK(BM_RedrawBoard);

void BM_PaintCell(benchmark::State& state) {
  fill_board();
  redraw_board();
  const QPointF at(4 * z * 4 + 3, 2 * z * 5 + 3);
  int k = 0;
  for (auto _ : state) {
    left_brick = static_cast<std::uint8_t>(1 + (k++ & 1));
    QMouseEvent press(QEvent::MouseButtonPress, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
  }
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

  load_bricks();
  auto owned = std::make_unique<BoardPane>();
  pane = owned.get();
  zoom = z;
  make_board_image(z);
  pane->setFixedSize(36 * z, 28 * z + 28);
  pane->show();
  // The brick picker is there as in the editor: every borrowed image asks it
  // to repaint.
  BrickPicker picker;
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
  free_boards();
  owned.reset();
  benchmark::Shutdown();
  return 0;
}
