// Start-up to the first painted frame beside a bare main window with a menu
// bar and a status bar, and the board commands on a 65535-board set: the
// original ones, undo and redo of a delete, a paste and a move, and the
// overview's opening and scrolling.
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "drawing/board_drawing.h"
#include "platform/scripted_platform.h"
#include "window/commands.h"
#include "document/document_title.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "window/main_window.h"
#include "panes/overview.h"

namespace {

// The folders of this run, which every window of the benchmarks is given:
// settings, backups and recovery copies stay out of the user's.
const Environment* bench_env = nullptr;

// The bare window: the same menu bar and status bar texts, nothing of the editor.
void show_floor_window() {
  QMainWindow w;
  w.setWindowTitle("Zelm-Ed");
  const char* const menus[] = {"&File", "&Board", "&Zoom", "&Help"};
  const int items[] = {8, 8, 12, 1};
  for (int m = 0; m < 4; ++m) {
    QMenu* menu = w.menuBar()->addMenu(menus[m]);
    for (int i = 0; i < items[m]; ++i) menu->addAction(QString("Item %1").arg(i));
  }
  w.statusBar()->addWidget(new QLabel("Board 0"));
  w.statusBar()->addWidget(new QLabel("1 Board Total"), 1);
  w.resize(186, 180);
  w.show();
  QImage frame = w.grab().toImage();
  benchmark::DoNotOptimize(frame);
}

void show_editor_window() {
  MainWindow w(*bench_env);
  w.show();
  QImage frame = w.grab().toImage();
  benchmark::DoNotOptimize(frame);
  w.mark_shut_down();
}

// A whole process from its start to the first painted frame: this program
// run again as a child that shows one window and leaves.
void run_child(const char* which) {
  pid_t pid = 0;
  char self[] = "/proc/self/exe";
  char flag[] = "--startup-child";
  std::string kind = which;
  char* argv[] = {self, flag, kind.data(), nullptr};
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_StartupFloor(benchmark::State& state) {
  for (auto _ : state) run_child("floor");
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Startup(benchmark::State& state) {
  for (auto _ : state) run_child("editor");
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same windows made again inside a warm process, for information.
void BM_WarmStartupFloor(benchmark::State& state) {
  for (auto _ : state) show_floor_window();
}
BENCHMARK(BM_WarmStartupFloor)->Unit(benchmark::kMillisecond);

void BM_WarmStartup(benchmark::State& state) {
  for (auto _ : state) show_editor_window();
}
BENCHMARK(BM_WarmStartup)->Unit(benchmark::kMillisecond);

constexpr int big_set = 65535;

struct BigSet {
  MainWindow* w;
  BigSet() {
    w = new MainWindow(*bench_env);
    w->show();
    Document& doc = w->document();
    doc.replace(std::vector<Board>(big_set, doc.set().make_board()));
    // The middle of the set: inserting and deleting move half of it.
    doc.go_to(big_set / 2);
  }
  ~BigSet() {
    w->mark_shut_down();
    delete w;
  }
  void dispatch(int id) { w->dispatch(id); }
};

void BM_CommandInsertDelete(benchmark::State& state) {
  BigSet set;
  for (auto _ : state) {
    set.dispatch(IDM_INSERT);
    set.dispatch(IDM_DELETE);
  }
  state.SetLabel("Insert + Delete, each with its refresh");
}
BENCHMARK(BM_CommandInsertDelete)->Unit(benchmark::kMillisecond);

void BM_CommandNextPrev(benchmark::State& state) {
  BigSet set;
  for (auto _ : state) {
    set.dispatch(IDM_NEXT);
    set.dispatch(IDM_PREV);
  }
  state.SetLabel("Next + Prev, each with its refresh");
}
BENCHMARK(BM_CommandNextPrev)->Unit(benchmark::kMillisecond);

// Undo then redo of one edit, each with the refresh that follows it.
template <int Edit>
void BM_UndoRedo(benchmark::State& state) {
  BigSet set;
  // A full set takes no pasted board: one goes first.
  if (Edit == IDM_PASTE) {
    set.dispatch(IDM_DELETE);
    set.dispatch(IDM_COPY);
  }
  set.dispatch(Edit);
  for (auto _ : state) {
    set.dispatch(IDM_UNDO);
    set.dispatch(IDM_REDO);
  }
  state.SetLabel("undo + redo, each with its refresh");
}
BENCHMARK_TEMPLATE(BM_UndoRedo, IDM_DELETE)->Name("BM_UndoRedoDelete")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UndoRedo, IDM_PASTE)->Name("BM_UndoRedoPaste")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UndoRedo, IDM_MOVE_LATER)->Name("BM_UndoRedoMove")->Unit(benchmark::kMillisecond);

// From the command to the overview's first painted frame.
void BM_OverviewOpen(benchmark::State& state) {
  BigSet set;
  for (auto _ : state) {
    set.dispatch(IDM_OVERVIEW);
    QImage frame = set.w->overview_window()->grab().toImage();
    benchmark::DoNotOptimize(frame);
    state.PauseTiming();
    delete set.w->overview_window().data();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetLabel("open and paint the first frame");
}
BENCHMARK(BM_OverviewOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page down, painted, from the middle of the set onwards.
void BM_OverviewScrollPage(benchmark::State& state) {
  BigSet set;
  set.dispatch(IDM_OVERVIEW);
  QScrollBar* bar = set.w->overview_window()->view->verticalScrollBar();
  QWidget* viewport = set.w->overview_window()->view->viewport();
  // grab() paints whether or not the platform shows the window.
  viewport->grab();
  for (auto _ : state) {
    bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
    QImage frame = viewport->grab().toImage();
    benchmark::DoNotOptimize(frame);
  }
  delete set.w->overview_window().data();
  state.SetLabel("scroll by a page and paint");
}
BENCHMARK(BM_OverviewScrollPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool child = argc == 3 && std::string(argv[1]) == "--startup-child";
  QApplication app(argc, argv);
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir folder;
  const Environment env = Environment::in_folder(folder.path());
  bench_env = &env;
  if (child) {
    if (std::string(argv[2]) == "floor")
      show_floor_window();
    else
      show_editor_window();
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double floor = 0, startup = 0, warm_floor = 0, warm = 0, next_prev = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        const std::string name = r.run_name.function_name;
        const double ms = r.GetAdjustedRealTime();
        if (name == "BM_StartupFloor") floor = ms;
        if (name == "BM_Startup") startup = ms;
        if (name == "BM_WarmStartupFloor") warm_floor = ms;
        if (name == "BM_WarmStartup") warm = ms;
        if (name.rfind("BM_Command", 0) == 0)
          std::printf("%s: %.3f ms for two commands (target: at most 1 ms each)\n", name.c_str(), ms);
        if (name == "BM_CommandNextPrev") next_prev = ms;
        // Next and Prev are little more than their refresh: the ratio tells
        // what an undo adds to it, also on a busy machine.
        if (name.rfind("BM_UndoRedo", 0) == 0)
          std::printf("%s: %.3f ms for undo + redo, %.3f ms each (target: at most 1 ms each); %.2f x Next + Prev\n",
                      name.c_str(), ms, ms / 2, next_prev > 0 ? ms / next_prev : 0.0);
        if (name == "BM_OverviewOpen") std::printf("overview open: %.2f ms (target: at most 50 ms)\n", ms);
        if (name == "BM_OverviewScrollPage")
          std::printf("overview page scroll: %.2f ms (target: at most 16 ms)\n", ms);
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.floor > 0 && reporter.startup > 0)
    std::printf("start-up / floor: %.2f (target: at most 1.3)\n", reporter.startup / reporter.floor);
  if (reporter.warm_floor > 0 && reporter.warm > 0)
    std::printf("warm start-up / floor, for information: %.2f\n", reporter.warm / reporter.warm_floor);
  benchmark::Shutdown();
  return 0;
}
