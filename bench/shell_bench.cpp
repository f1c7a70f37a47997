// Start-up to the first painted frame beside a bare main window with a menu
// bar and a status bar, and the board commands on a 65535-board set.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "panes/board_drawing.h"
#include "platform/scripted_platform.h"
#include "shell/commands.h"
#include "shell/document.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"

namespace {

QTemporaryDir* program_folder = nullptr;

void reset_editor() {
  free_boards();
  reset_document();
  zoom = 4;
}

void BM_StartupFloor(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow w;
    w.setWindowTitle("Zelm-Ed");
    w.menuBar()->addMenu("&File")->addAction("&New");
    w.statusBar()->showMessage("Board 0");
    w.show();
    QImage frame = w.grab().toImage();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond);

void BM_Startup(benchmark::State& state) {
  for (auto _ : state) {
    reset_editor();
    MainWindow w;
    w.show();
    QImage frame = w.grab().toImage();
    benchmark::DoNotOptimize(frame);
    w.shut_down = true;
  }
  reset_editor();
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

constexpr int big_set = 65535;

struct BigSet {
  MainWindow* w;
  BigSet() {
    reset_editor();
    w = new MainWindow;
    w->show();
    for (int i = 1; i < big_set; ++i) append_board();
    // The middle of the set, so that every walk goes both ways.
    for (int i = 0; i < big_set / 2; ++i) current_board = current_board->prev;
    refresh();
  }
  ~BigSet() {
    w->shut_down = true;
    delete w;
    reset_editor();
  }
};

void BM_CommandInsertDelete(benchmark::State& state) {
  BigSet set;
  for (auto _ : state) {
    dispatch(IDM_INSERT);
    dispatch(IDM_DELETE);
  }
  state.SetLabel("Insert + Delete, each with its refresh");
}
BENCHMARK(BM_CommandInsertDelete)->Unit(benchmark::kMillisecond);

void BM_CommandNextPrev(benchmark::State& state) {
  BigSet set;
  for (auto _ : state) {
    dispatch(IDM_NEXT);
    dispatch(IDM_PREV);
  }
  state.SetLabel("Next + Prev, each with its refresh");
}
BENCHMARK(BM_CommandNextPrev)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir folder;
  program_folder = &folder;
  set_program_dir_for_tests(folder.path().toStdString() + "/");

  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double floor = 0, startup = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        const std::string name = r.benchmark_name();
        const double ms = r.GetAdjustedRealTime();
        if (name == "BM_StartupFloor") floor = ms;
        if (name == "BM_Startup") startup = ms;
        if (name.rfind("BM_Command", 0) == 0)
          std::printf("%s: %.3f ms for two commands (target: at most 5 ms each)\n", name.c_str(), ms);
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.floor > 0 && reporter.startup > 0)
    std::printf("start-up / floor: %.2f (target: at most 1.3)\n", reporter.startup / reporter.floor);
  benchmark::Shutdown();
  return 0;
}
