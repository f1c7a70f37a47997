#pragma once
// The real main window for a test: made and shown afresh with an
// environment in a temporary folder (the program's folder, with the user's
// configuration and data folders in it), with the scripted backend
// answering its questions, and everything it leaves behind cleared
// afterwards.
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "tests/file_support.h"

#include "board/board_set.h"
#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "window/main_window.h"
#include "panes/overview.h"

class MainWindowFixture : public ::testing::Test {
 protected:
  platform::ScriptedBackend script;
  std::optional<platform::ScriptedBackend::Scope> scope;
  QTemporaryDir dir;
  // What start() gives the window; a case may change it and start again.
  Environment env = Environment::in_folder(dir.path());
  std::unique_ptr<MainWindow> w;

  void SetUp() override {
    scope.emplace(script);
    // Each case starts with nothing to paste, whether it has a process of its
    // own or follows others in one (as under Wine).
    QGuiApplication::clipboard()->clear();
    start();
  }
  void TearDown() override { stop(); }
  void start() {
    w = std::make_unique<MainWindow>(env);
    w->show();
  }
  // Closes the window as the tests' end does, without the shutdown steps.
  void stop() {
    if (w) {
      w->mark_shut_down();
      if (w->overview_window()) w->overview_window()->close();
    }
    w.reset();
  }
  // The window's document, its current board, the bytes a save gives.
  Document& doc() { return w->document(); }
  Board* current() { return doc().current_board(); }
  std::string saved_bytes() { return set_bytes(doc().boards()); }
};
