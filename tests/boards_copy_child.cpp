// Another running editor, for the test of boards copied from one editor and
// pasted into another on the same X server:
//   boards_copy_child COUNT
// Its real main window (on $DISPLAY) holds COUNT + 2 boards, the board at
// position i with first cell i % 256 and second cell i / 256; boards 1 to
// COUNT are selected and copied with the window's Copy. It says "ready"
// once it owns the clipboard, and serves it until it is killed.
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/board_set.h"
#include "commands/environment.h"
#include "document/board_document.h"
#include "platform/scripted_platform.h"
#include "window/commands.h"
#include "window/main_window.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int count = std::atoi(argv[1]);
  if (count < 2 || count + 2 > max_file_boards) return 2;
  QApplication app(argc, argv);
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir program_dir;  // the settings stay out of the build
  MainWindow window(Environment::in_folder(program_dir.path()));
  window.show();
  Document& doc = window.document();
  std::vector<Board> boards(static_cast<std::size_t>(count + 2), doc.boards().front());
  for (int i = 0; i < count + 2; ++i) {
    boards[static_cast<std::size_t>(i)].cell(0) = static_cast<std::uint8_t>(i % 256);
    boards[static_cast<std::size_t>(i)].cell(1) = static_cast<std::uint8_t>(i / 256);
  }
  doc.replace(std::move(boards));
  doc.board_selection().select_one(1);
  doc.board_selection().extend_to(count);
  window.dispatch(IDM_COPY);
  while (!QGuiApplication::clipboard()->ownsClipboard()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
