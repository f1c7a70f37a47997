// The main window on real widgets: menus, status bar, keys, commands, zoom
// and layout. Prompts and choosers go through the scripted backend.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "tests/main_window_fixture.h"

#include "board/board_set.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "panes/pickers.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "window/commands.h"
#include "dialogs/dialogs.h"
#include "document/document_title.h"
#include "commands/document_commands.h"
#include "window/main_window.h"
#include "window/zoom.h"

namespace {

class MainWindowTest : public MainWindowFixture {
 protected:
  QAction* item(QMenu* menu, int pos) { return menu->actions().at(pos); }
  QString status0() { return w->status_part0()->text(); }
  QString status1() { return w->status_part1()->text(); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), k, mods); }
  int count() { return doc().count(); }
  int position() { return doc().board_index(); }
};

struct MenuRow {
  int bar;
  int pos;
  const char* text;  // null: a separator
  int id;
};

TEST_F(MainWindowTest, MenuBarHasEveryItemAtItsPosition) {
  // The added Edit menu sits between File and Board; the original menus keep
  // their order and items, the Board menu's added items follow its own.
  // The added Tools menu sits between Zoom and Help.
  const QList<QAction*> all = w->menuBar()->actions();
  ASSERT_EQ(all.size(), 6);
  EXPECT_EQ(all[1]->text(), "&Edit");
  EXPECT_EQ(all[4]->text(), "&Tools");
  const QList<QAction*> bar = {all[0], all[2], all[3], all[5]};
  EXPECT_EQ(bar[0]->text(), "&File");
  EXPECT_EQ(bar[1]->text(), "&Board");
  EXPECT_EQ(bar[2]->text(), "&Zoom");
  EXPECT_EQ(bar[3]->text(), "&Help");
  EXPECT_EQ(bar[1]->menu(), w->board_menu());
  EXPECT_EQ(bar[2]->menu(), w->zoom_menu());
  // Restore Backup, Import Boards and Compare With... are added after Save
  // As; the original File items keep their order around them.
  const MenuRow rows[] = {
      {0, 0, "&New", IDM_NEW},          {0, 1, "&Open...", IDM_OPEN},      {0, 2, "&Reopen", IDM_REOPEN},
      {0, 3, "&Save", IDM_SAVE},        {0, 4, "Save &As...", IDM_SAVEAS},
      {0, 5, "Restore &Backup...", IDM_RESTORE_BACKUP},                    {0, 6, "&Import Boards...", IDM_IMPORT_BOARDS},
      {0, 7, "Compare &With...", IDM_COMPARE_WITH},
      {0, 8, "&Export...", IDM_EXPORT}, {0, 9, nullptr, 0},                {0, 10, "E&xit", IDM_EXIT},        {1, 0, "Next \t->", IDM_NEXT},
      {1, 1, "Prev \t<-", IDM_PREV},    {1, 2, nullptr, 0},                {1, 3, "Insert \tF1", IDM_INSERT},
      {1, 4, "Append \tF2", IDM_APPEND}, {1, 5, "Delete \tF3", IDM_DELETE}, {1, 6, nullptr, 0},
      {1, 7, "Flags... \tF12", IDM_FLAGS}, {2, 0, "More \t+", IDM_ZOOM_MORE}, {2, 1, "Less \t-", IDM_ZOOM_LESS},
      {2, 2, nullptr, 0},               {2, 3, "100%", 2201},              {2, 4, "125%", 2202},
      {2, 5, "150%", 2203},             {2, 6, "175%", 2204},              {2, 7, "200%", 2205},
      {2, 8, "225%", 2206},             {2, 9, "250%", 2207},              {2, 10, "275%", 2208},
      {2, 11, "300%", 2209},            {3, 0, "&About...", IDM_ABOUT},
  };
  const int sizes[] = {8 + 3, 8 + 6 + 7, 12, 1};
  for (int m = 0; m < 4; ++m) EXPECT_EQ(bar[m]->menu()->actions().size(), sizes[m]) << m;
  for (const MenuRow& r : rows) {
    QAction* a = bar[r.bar]->menu()->actions().at(r.pos);
    if (!r.text) {
      EXPECT_TRUE(a->isSeparator()) << r.bar << "/" << r.pos;
      continue;
    }
    EXPECT_EQ(a->text(), QString(r.text)) << r.bar << "/" << r.pos;
    EXPECT_EQ(a->data().toInt(), r.id) << r.text;
    // The File items take the desktop's standard keys (below); the others'
    // keys go through the window's key handler, not through Qt's shortcuts.
    if (r.bar != 0) {
      EXPECT_TRUE(a->shortcut().isEmpty()) << r.text;
    }
  }
  // Only these items carry their key's label after a tab; every other item
  // with a key has it as its action's shortcut, which the menu shows.
  std::set<QString> originals;
  for (const MenuRow& r : rows)
    if (r.text) originals.insert(QString::fromLatin1(r.text));
  std::vector<QMenu*> menus;
  for (QAction* top : all) menus.push_back(top->menu());
  for (std::size_t m = 0; m < menus.size(); ++m)
    for (QAction* a : menus[m]->actions()) {
      if (a->menu()) menus.push_back(a->menu());
      if (a->text().contains(QLatin1Char('\t'))) {
        EXPECT_EQ(originals.count(a->text()), 1U) << a->text().toStdString();
      }
    }
}

TEST_F(MainWindowTest, TheFileItemsTakeTheDesktopsStandardKeys) {
  const std::pair<int, const char*> keys[] = {{IDM_NEW, "Ctrl+N"},     {IDM_OPEN, "Ctrl+O"},
                                              {IDM_REOPEN, ""},         {IDM_SAVE, "Ctrl+S"},
                                              {IDM_SAVEAS, "Ctrl+Shift+S"}, {IDM_EXPORT, "Ctrl+E"},
                                              {IDM_EXIT, "Ctrl+Q"}};
  for (const auto& [id, sequence] : keys) {
    ASSERT_NE(w->action(id), nullptr) << id;
    EXPECT_EQ(w->action(id)->shortcut(), QKeySequence(QString::fromLatin1(sequence))) << id;
  }
  QApplication::setActiveWindow(w.get());
  // Each key carries its command out: New asks first, Open opens the chooser,
  // Exit asks and, cancelled, keeps the window.
  w->dispatch(IDM_APPEND);
  script.answers = {"No"};
  QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(doc().modified());
  script.log.clear();
  QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_FALSE(script.log.empty());
  EXPECT_EQ(script.log.back(), "chooser");
  w->dispatch(IDM_APPEND);
  script.answers = {"Cancel"};
  QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
  QCoreApplication::processEvents();  // Exit closes the window once the key is handled
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(script.answers.empty());
}

TEST_F(MainWindowTest, StartsWithOneBlankBoardAtZoom100AndNextPrevGrayed) {
  EXPECT_EQ(w->objectName(), "mainwc");
  EXPECT_EQ(w->windowTitle(), "Zelm-Ed");
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(status0(), "Board 0");
  EXPECT_EQ(status1(), "1 Board Total");
  EXPECT_FALSE(item(w->board_menu(), 0)->isEnabled());
  EXPECT_FALSE(item(w->board_menu(), 1)->isEnabled());
  for (int pos = 3; pos <= 11; ++pos) EXPECT_EQ(item(w->zoom_menu(), pos)->isChecked(), pos == 3) << pos;
  EXPECT_GE(w->status_part0()->width(), status_part0_width);
}

TEST_F(MainWindowTest, StatusAndBoardMenuFollowTheCurrentBoard) {
  key(Qt::Key_F2);
  key(Qt::Key_F2);
  EXPECT_EQ(status0(), "Board 2");
  EXPECT_EQ(status1(), "3 Boards Total");
  EXPECT_TRUE(item(w->board_menu(), 1)->isEnabled());
  EXPECT_FALSE(item(w->board_menu(), 0)->isEnabled());
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  EXPECT_EQ(status0(), "Board 0");
  EXPECT_TRUE(item(w->board_menu(), 0)->isEnabled());
  EXPECT_FALSE(item(w->board_menu(), 1)->isEnabled());
  // Prev on the first board does nothing, not even the refresh.
  w->status_part0()->setText("untouched");
  key(Qt::Key_Left);
  EXPECT_EQ(status0(), "untouched");
  EXPECT_EQ(position(), 0);
}

TEST_F(MainWindowTest, NoBoardLeavesTheMenuAndCountsZero) {
  key(Qt::Key_F2);  // two boards, the second current: Prev enabled
  doc().replace({});
  doc().set_document("");
  EXPECT_EQ(status0(), "Board 0");
  EXPECT_EQ(status1(), "0 Boards Total");
  EXPECT_TRUE(item(w->board_menu(), 1)->isEnabled());
  // Painting and the commands that need a board do nothing.
  QTest::mouseClick(w->board_pane(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(doc().modified());
  w->dispatch(IDM_NEXT);
  EXPECT_EQ(current(), nullptr);
}

// Part 0 of the status bar is 60 pixels wide, wider where the font needs
// more room for the set's last board number, so that every number of the
// set shows whole; the window keeps its width.
TEST_F(MainWindowTest, StatusShowsEveryBoardNumberWhole) {
  const QFont old_font = QApplication::font();
  Board blank;
  std::memset(&blank, 0xFF, sizeof blank);
  for (const int pixels : {6, 11, 30}) {
    w->mark_shut_down();
    w.reset();
    QFont font = old_font;
    font.setPixelSize(pixels);
    QApplication::setFont(font);
    start();
    const int width = w->width();
    for (const int n : {1, 100, 65535, 3}) {
      SCOPED_TRACE(testing::Message() << pixels << " pixels, " << n << " boards");
      doc().replace(std::vector<Board>(static_cast<std::size_t>(n), blank));
      doc().go_to(n - 1);
      QCoreApplication::processEvents();
      QLabel* part0 = w->status_part0();
      EXPECT_EQ(status0(), "Board " + QString::number(n - 1));
      EXPECT_GE(part0->width(), status_part0_width);
      EXPECT_GE(part0->contentsRect().width(), part0->fontMetrics().horizontalAdvance(status0()));
      if (part0->sizeHint().width() <= status_part0_width) {
        EXPECT_EQ(part0->width(), status_part0_width);
      }
      EXPECT_EQ(w->width(), width);
    }
  }
  QApplication::setFont(old_font);
}

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  int boards_after;  // from two boards, the second current
  int position_after;
  int zoom_after;    // from zoom 6
};

TEST_F(MainWindowTest, TheTenKeysWithAnyModifier) {
  const KeyCase cases[] = {
      {Qt::Key_Left, Qt::NoModifier, 2, 0, 6},
      {Qt::Key_Left, Qt::ShiftModifier, 2, 0, 6},
      {Qt::Key_Right, Qt::ControlModifier, 2, 1, 6},
      {Qt::Key_Plus, Qt::KeypadModifier, 2, 1, 7},
      {Qt::Key_Equal, Qt::NoModifier, 2, 1, 7},
      {Qt::Key_Plus, Qt::ShiftModifier, 2, 1, 7},
      {Qt::Key_Minus, Qt::KeypadModifier, 2, 1, 5},
      {Qt::Key_Minus, Qt::NoModifier, 2, 1, 5},
      {Qt::Key_Underscore, Qt::ShiftModifier, 2, 1, 5},
      {Qt::Key_F1, Qt::NoModifier, 3, 1, 6},
      {Qt::Key_F2, Qt::ShiftModifier, 3, 2, 6},
      {Qt::Key_F3, Qt::NoModifier, 1, 0, 6},
      {Qt::Key_A, Qt::NoModifier, 2, 1, 6},
      {Qt::Key_Up, Qt::NoModifier, 2, 1, 6},
      {Qt::Key_F5, Qt::NoModifier, 2, 1, 6},
  };
  for (const KeyCase& c : cases) {
    doc().new_blank();
    doc().append_board();
    w->set_zoom(6);
    key(c.key, c.mods);
    EXPECT_EQ(count(), c.boards_after) << c.key;
    EXPECT_EQ(position(), c.position_after) << c.key;
    EXPECT_EQ(w->zoom(), c.zoom_after) << c.key;
    EXPECT_EQ(status0(), QString("Board %1").arg(c.position_after)) << c.key;
  }
}

TEST_F(MainWindowTest, RepeatedF1InsertsOneBoardPerRepeatAndMarksModified) {
  for (int i = 0; i < 5; ++i) QTest::keyPress(w.get(), Qt::Key_F1, Qt::NoModifier);
  EXPECT_EQ(count(), 6);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(w->windowTitle(), "Zelm-Ed");  // the scripted backend holds the title
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
}

TEST_F(MainWindowTest, DeleteOnTheOnlyBoardLeavesOneBlankBoardMarked) {
  current()->bonus_flags = 0x21;
  current()->cell(5) = 0x10;
  w->dispatch(IDM_DELETE);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(current()->bonus_flags, 0x21);
  EXPECT_EQ(current()->cell(5), 0xFF);
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
}

// A menu item and its command id do the same; an id that names no command
// does nothing.
TEST_F(MainWindowTest, TheItemAndTheIdOfACommandDoTheSame) {
  w->action(IDM_APPEND)->trigger();
  EXPECT_EQ(count(), 2);
  w->dispatch(IDM_APPEND);
  EXPECT_EQ(count(), 3);
  w->dispatch(9999);
  w->dispatch(0x10000 | IDM_APPEND);
  EXPECT_EQ(count(), 3);
  w->action(IDM_PREV)->trigger();
  EXPECT_EQ(position(), 1);
}

TEST_F(MainWindowTest, NewCancelledKeepsEverythingNewAnsweredNoGivesABlankSet) {
  w->dispatch(IDM_APPEND);
  script.answers = {"Cancel"};
  w->dispatch(IDM_NEW);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  script.answers = {"No"};
  w->dispatch(IDM_NEW);
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed");
  EXPECT_EQ(status0(), "Board 0");
  EXPECT_EQ(status1(), "1 Board Total");
}

TEST_F(MainWindowTest, OpenCancelledInTheChooserStillRefreshes) {
  w->dispatch(IDM_APPEND);
  script.answers = {"No"};
  w->status_part1()->setText("stale");
  w->dispatch(IDM_OPEN);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(status1(), "2 Boards Total");
  ASSERT_EQ(script.log.size(), 2u);
  EXPECT_EQ(script.log[1], "chooser");
}

struct ZoomCase {
  int z;
};

TEST_F(MainWindowTest, EveryZoomLaysOutThePanesExactly) {
  for (int z = 4; z <= 12; ++z) {
    w->dispatch(IDM_ZOOM_100 + (z - 4));
    ASSERT_EQ(w->zoom(), z);
    EXPECT_EQ(w->board_pane()->board_image().size(), QSize(36 * z, 24 * z)) << z;
    EXPECT_EQ(w->board_pane()->size(), QSize(36 * z, 28 * z + 28)) << z;
    EXPECT_EQ(w->brick_picker()->size(), QSize(4 * z + 2, 28 * z + 28)) << z;
    EXPECT_EQ(w->palette_picker()->size(), QSize(4 * z + 2, 28 * z + 28)) << z;
    // Client areas in the main window's client coordinates.
    EXPECT_EQ(w->board_pane()->mapTo(w->client(), QPoint(0, 0)), QPoint(0, 0)) << z;
    EXPECT_EQ(w->brick_picker()->mapTo(w->client(), QPoint(0, 0)), QPoint(36 * z + 4, 0)) << z;
    EXPECT_EQ(w->palette_picker()->mapTo(w->client(), QPoint(0, 0)), QPoint(40 * z + 8, 0)) << z;
    EXPECT_EQ(w->client()->size(), QSize(44 * z + 10, 28 * z + 30)) << z;
    EXPECT_EQ(w->board_frame()->geometry(), QRect(-2, -2, 36 * z + 4, 28 * z + 32)) << z;
    EXPECT_EQ(w->brick_frame()->geometry(), QRect(36 * z + 2, -2, 4 * z + 6, 28 * z + 32)) << z;
    EXPECT_EQ(w->palette_frame()->geometry(), QRect(40 * z + 6, -2, 4 * z + 6, 28 * z + 32)) << z;
    EXPECT_EQ(w->width(), 44 * z + 10) << z;
    EXPECT_EQ(w->height(), w->menuBar()->height() + 28 * z + 30 + w->statusBar()->height()) << z;
    int checked = 0;
    for (QAction* a : w->zoom_menu()->actions()) checked += a->isChecked();
    EXPECT_EQ(checked, 1) << z;
    EXPECT_TRUE(item(w->zoom_menu(), z - 1)->isChecked()) << z;
  }
}

TEST_F(MainWindowTest, ZoomOutsideTheRangeChangesNothing) {
  w->set_zoom(6);
  const QSize size = w->size();
  const ZoomCase ignored[] = {{0}, {3}, {13}, {255}};
  for (const ZoomCase& c : ignored) {
    w->set_zoom(static_cast<std::uint8_t>(c.z));
    EXPECT_EQ(w->zoom(), 6) << c.z;
    EXPECT_EQ(w->size(), size) << c.z;
    EXPECT_TRUE(item(w->zoom_menu(), 5)->isChecked()) << c.z;
  }
  w->set_zoom(12);
  w->dispatch(IDM_ZOOM_MORE);
  EXPECT_EQ(w->zoom(), 12);
  w->set_zoom(4);
  w->dispatch(IDM_ZOOM_LESS);
  EXPECT_EQ(w->zoom(), 4);
  // The same zoom again keeps its item checked.
  w->dispatch(IDM_ZOOM_100);
  EXPECT_TRUE(item(w->zoom_menu(), 3)->isChecked());
}

TEST_F(MainWindowTest, ZoomWhoseImageCannotBeMadeChangesNothing) {
  // The image for 175% cannot be had.
  stop();
  env.board_image = [](int z) { return z == 7 ? QImage() : make_board_image(z); };
  start();
  w->set_zoom(6);
  const QSize size = w->size();
  w->dispatch(IDM_ZOOM_MORE);
  EXPECT_EQ(w->zoom(), 6);
  EXPECT_EQ(w->board_pane()->board_image().size(), QSize(36 * 6, 24 * 6));
  EXPECT_EQ(w->size(), size);
  EXPECT_TRUE(item(w->zoom_menu(), 5)->isChecked());
  EXPECT_FALSE(item(w->zoom_menu(), 6)->isChecked());
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(MainWindowTest, ZoomKeepsTheTopLeftCorner) {
  w->move(40, 30);
  const QPoint corner = w->pos();
  w->set_zoom(10);
  EXPECT_EQ(w->pos(), corner);
}

TEST_F(MainWindowTest, PanesNeverTakeTheFocus) {
  for (QWidget* pane : {static_cast<QWidget*>(w->board_pane()), static_cast<QWidget*>(w->brick_picker()),
                        static_cast<QWidget*>(w->palette_picker())})
    EXPECT_EQ(pane->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(w->board_pane(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(w->board_pane()->hasFocus());
}

TEST_F(MainWindowTest, CloseAsksAndCancelKeepsTheWindow) {
  w->dispatch(IDM_APPEND);
  script.answers = {"Cancel"};
  EXPECT_FALSE(w->close());
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(w->is_shut_down());
  script.answers = {"No"};
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(w->is_shut_down());
  EXPECT_EQ(current(), nullptr);
  // The settings are written on every normal close.
  EXPECT_TRUE(QFile::exists(dir.filePath("zelm-ed.ini")));
}

// A remembered file that cannot be read, whatever it is, leaves the editor
// with one blank board to paint on and no file.
TEST_F(MainWindowTest, StartsWithOneBlankBoardWhenTheRememberedFileCannotBeRead) {
  QFile short_file(dir.filePath("short.zbd"));
  ASSERT_TRUE(short_file.open(QIODevice::WriteOnly));
  short_file.write("\x01", 1);
  short_file.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.zbd"));
  std::vector<std::pair<const char*, QString>> cases = {{"too short for the count", short_file.fileName()},
                                                        {"folder", dir.filePath("folder.zbd")}};
#ifndef _WIN32
  // A pipe with no writer blocks whoever opens it for reading.
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.zbd")).constData(), 0600), 0);
  cases.push_back({"named pipe", dir.filePath("pipe.zbd")});
#endif
  for (const auto& [kind, path] : cases) {
    SCOPED_TRACE(kind);
    w->mark_shut_down();
    w.reset();
    QFile ini(dir.filePath("zelm-ed.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[general]\ncurfile=" + path.toStdString() + "\nzoom=8\n").c_str());
    ini.close();
    script.current_title = "Zelm-Ed";
    start();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(current()->cell(0), 0xFF);
    EXPECT_EQ(doc().current_file(), "");
    EXPECT_EQ(w->zoom(), 8);
    EXPECT_EQ(status0(), "Board 0");
    EXPECT_EQ(status1(), "1 Board Total");
    QTest::mouseClick(w->board_pane(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(doc().modified());
  }
}

TEST_F(MainWindowTest, NoBoardImageEndsTheLoopWithCodeZeroWithoutClosing) {
  w->mark_shut_down();
  w.reset();
  script.log.clear();
  env.board_image = [](int) { return QImage(); };
  start();
  EXPECT_EQ(script.log, (std::vector<std::string>{std::string("error: ") + msg_out_of_memory}));
  // Start-up ran to its end, then the loop ends by itself with code 0.
  EXPECT_EQ(count(), 1);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(w->is_shut_down());
  EXPECT_EQ(script.log.size(), 1u);
  EXPECT_FALSE(QFile::exists(dir.filePath("zelm-ed.ini")));
  EXPECT_TRUE(w->board_pane()->image_failed());
}

}  // namespace
