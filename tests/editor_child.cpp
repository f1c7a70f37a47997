// The real main window and its recovery copy in a process of its own, for
// the test of an editor that is killed: it opens the file given second,
// makes changes, writes the bytes of the changed set to the file given
// third, says "ready" once its recovery copy (in the data folder given
// first) holds them, and waits to be killed.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "board/board_set.h"
#include "document/board_document.h"
#include "panes/board_drawing.h"
#include "platform/scripted_platform.h"
#include "shell/board_snapshot.h"
#include "shell/commands.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/recovery_hooks.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) return 2;
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir program_dir;  // the settings stay out of the build
  set_program_dir_for_tests(program_dir.path().toStdString() + "/");
  MainWindow window;
  window.show();
  Document& doc = window.document();
  RecoveryHooks hooks(doc, QString::fromLocal8Bit(argv[1]), {.quiet_ms = 20, .longest_ms = 1000, .least_gap_ms = 0});
  open_board_set_file(doc, argv[2]);
  window.dispatch(IDM_APPEND);
  window.dispatch(IDM_APPEND);
  doc.set_bonus_flags(0x21);  // a board unlike a blank one
  doc.paint(3 * board_rows + 4, 5, doc.begin_stroke());
  doc.end_stroke();
  window.dispatch(IDM_INSERT);
  const QByteArray bytes = board_set_snapshot(doc.boards());
  QFile expected(QString::fromLocal8Bit(argv[3]));
  if (!expected.open(QIODevice::WriteOnly) || expected.write(bytes) != bytes.size()) return 1;
  expected.close();
  while (hooks.keeper().copies() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  hooks.store().wait();
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
