#pragma once
// The main of a benchmark of the real window: the offscreen platform, the
// scripted backend answering any question, an environment in a temporary
// folder, and a line per run that sets it beside its floor (BM_NextPrev,
// Next + Prev, which each of these benchmarks runs first).
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commands/environment.h"
#include "platform/scripted_platform.h"

// Says one run: its name (BM_...), its real time in milliseconds and the
// floor's, 0 until the floor ran.
using SayRun = std::function<void(const std::string& name, double ms, double floor)>;

// Runs the benchmarks with `env` set to the environment they are to use.
inline int run_window_benchmarks(int argc, char** argv, const Environment*& env, const SayRun& say) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir folder;
  const Environment folder_env = Environment::in_folder(folder.path());
  env = &folder_env;

  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    explicit Reporter(const SayRun& say) : say_(say) {}
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        const std::string name = r.run_name.function_name;
        const double ms = r.GetAdjustedRealTime();
        if (name == "BM_NextPrev") {
          floor_ = ms;
          std::printf("Next + Prev: %.3f ms (the floor)\n", ms);
        } else {
          say_(name, ms, floor_);
        }
      }
    }
    const SayRun& say_;
    double floor_ = 0;
  } reporter(say);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  env = nullptr;
  return 0;
}

// How many times the floor a run took; 0 before the floor ran.
inline double times_floor(double ms, double floor) { return floor > 0 ? ms / floor : 0.0; }
