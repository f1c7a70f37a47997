// Makes the README's pictures of the editor: a sample board set painted
// through the board pane's own painting, shown at 100% and 300%, and the
// overview of a set of twelve boards, offscreen.
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "pane_tools/selections.h"
#include "qt_platform/qt_platform.h"
#include "window/commands.h"
#include "document/document_title.h"
#include "commands/environment.h"
#include "window/main_window.h"
#include "panes/overview.h"
#include "window/zoom.h"

namespace {

// One sample board, row by row: '.' empty, '1'..'9' and 'a'..'d' picker
// entries; the palette of each row follows after the bar.
const char* const sample[board_rows] = {
    ".........|0", "dd.....dd|0", "d.b...b.d|0", "111111111|2",  "222222222|4", "343434343|6",
    "555565555|8", "777777777|10", "888888888|12", "9.a.c.a.9|0", ".........|0", "....1....|5",
};

int entry_of(char c) { return c >= 'a' ? 10 + (c - 'a') : c - '0'; }

// The sample board; variant k leaves out some rows and shifts the palettes.
void paint_sample(MainWindow& w, int k = 0) {
  for (int y = 0; y < board_rows; ++y) {
    if (k && (y + k) % 4 == 0) continue;
    const std::string row = sample[y];
    const int palette = (std::stoi(row.substr(10)) + k) % palette_count;
    const unsigned stroke = w.document().begin_stroke();
    for (int x = 0; x < board_columns; ++x)
      if (row[x] != '.') w.document().paint(cell_number({x, y}), code_for_entry(entry_of(row[x]), palette), stroke);
  }
  w.document().end_stroke();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelm-screenshot OUTDIR\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  platform::install(&platform::qt_backend());
  // Settings, backups and recovery copies stay in the folder of this run.
  MainWindow w(Environment::in_folder(folder.path()));
  w.show();
  paint_sample(w);
  w.dispatch(IDM_APPEND);
  w.dispatch(IDM_PREV);
  w.document().set_document(folder.filePath("castle.zbd").toStdString());
  w.document().mark_modified();
  w.selections().set_left_brick(4);
  w.selections().set_right_brick(0);
  for (int z : {4, 12}) {
    w.set_zoom(static_cast<std::uint8_t>(z));
    app.processEvents();
    const QString out = QString::fromLocal8Bit(argv[1]) + QString("/editor-%1.png").arg(z * 25);
    if (!w.grab().save(out)) {
      std::fprintf(stderr, "zelm-screenshot: cannot write %s\n", out.toLocal8Bit().constData());
      return 1;
    }
  }

  // The overview of twelve boards, the sixth current.
  for (int k = 1; k < 12; ++k) {
    w.dispatch(IDM_APPEND);
    paint_sample(w, k);
  }
  for (int k = 0; k < 6; ++k) w.dispatch(IDM_PREV);
  w.dispatch(IDM_OVERVIEW);
  w.overview_window()->resize(640, 300);
  app.processEvents();
  const QString overview = QString::fromLocal8Bit(argv[1]) + "/overview.png";
  if (!w.overview_window()->grab().save(overview)) {
    std::fprintf(stderr, "zelm-screenshot: cannot write %s\n", overview.toLocal8Bit().constData());
    return 1;
  }
  w.mark_shut_down();
  return 0;
}
