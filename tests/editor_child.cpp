// The real main window and its recovery copy in a process of its own, for
// the tests of an editor that ends without a clean exit:
//   editor_child DATA FILE EXPECTED kill|signal
// It opens FILE, makes changes that leave a board other than the last one
// current, and writes the bytes of the changed set to EXPECTED. With
// "kill" a recovery copy of its own, kept at once in the data folder DATA,
// holds them before it says "ready"; with "signal" it keeps the window's
// own copy (in DATA, at the usual pace) and handles the ending signals as
// the editor does, and says "ready" at once, before any copy was due.
// Then it prints its process number and the current board, and waits to
// be killed.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "board/board_set.h"
#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "platform/scripted_platform.h"
#include "keeping/board_snapshot.h"
#include "window/commands.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "window/main_window.h"
#include "keeping/recovery_hooks.h"
#include "keeping/recovery_signals.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const bool by_signal = std::strcmp(argv[4], "signal") == 0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir program_dir;  // the settings stay out of the build
  Environment env = Environment::in_folder(program_dir.path());
  // The window's own copy goes to DATA/zelm-ed, as it would with DATA the
  // user's data folder.
  if (by_signal) env.data_dir = QString::fromLocal8Bit(argv[1]) + "/zelm-ed";
  MainWindow window(env);
  window.show();
  Document& doc = window.document();
  std::unique_ptr<RecoveryHooks> hooks;
  std::unique_ptr<EndingSignals> ending;
  if (by_signal)
    ending = std::make_unique<EndingSignals>(window.recovery());
  else
    hooks = std::make_unique<RecoveryHooks>(doc, QString::fromLocal8Bit(argv[1]),
                                            KeeperTiming{.quiet_ms = 20, .longest_ms = 1000, .least_gap_ms = 0});
  open_board_set_file(doc, argv[2]);
  window.dispatch(IDM_APPEND);
  window.dispatch(IDM_APPEND);
  doc.set_bonus_flags(0x21);  // a board unlike a blank one
  doc.paint(3 * board_rows + 4, 5, doc.begin_stroke());
  doc.end_stroke();
  window.dispatch(IDM_INSERT);  // before the last board
  const QByteArray bytes = board_set_snapshot(doc.boards());
  QFile expected(QString::fromLocal8Bit(argv[3]));
  if (!expected.open(QIODevice::WriteOnly) || expected.write(bytes) != bytes.size()) return 1;
  expected.close();
  if (hooks) {
    while (hooks->keeper().copies() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    hooks->store().wait();
  }
  std::printf("ready %lld %d\n", static_cast<long long>(QCoreApplication::applicationPid()), doc.board_index());
  std::fflush(stdout);
  return app.exec();
}
