// The added commands on the real main window: the Edit menu, undo and redo,
// the board clipboard, moving boards, going to a board and the overview.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/document_support.h"
#include "tests/main_window_fixture.h"
#include "tests/mouse_support.h"

#include "board/board_set.h"
#include "document/board_document.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "files/board_block.h"
#include "files/board_set_file.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "tests/file_support.h"
#include "window/commands.h"
#include "dialogs/dialogs.h"
#include "commands/document_commands.h"
#include "window/main_window.h"
#include "panes/overview.h"

namespace {

// Room the status bar keeps on each side of a message.
constexpr int status_message_margin = 9;

QMimeData* text_data(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  return data;
}

class EditTest : public MainWindowFixture {
 protected:
  void load(std::vector<Board> boards, int current) { load_fresh(doc(), std::move(boards), current); }
  // Three boards told apart by their first cell (0, 1, 2), the middle one
  // current, as loaded: no history, no mark.
  void three_boards() { load(numbered_boards(3), 1); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), k, mods); }
  int count() { return doc().count(); }
  int position() { return doc().board_index(); }
  // The boards' first cells in set order, e.g. "012".
  std::string order() {
    std::string s;
    for (const Board& b : doc().boards()) s += static_cast<char>('0' + b.cell(0));
    return s;
  }
  QString status0() { return w->status_part0()->text(); }
};

TEST_F(EditTest, EditMenuSitsBetweenFileAndBoardWithItsItems) {
  const QList<QAction*> bar = w->menuBar()->actions();
  ASSERT_EQ(bar.size(), 6);
  EXPECT_EQ(bar[0]->menu(), w->file_menu());
  EXPECT_EQ(bar[1]->menu(), w->edit_menu());
  EXPECT_EQ(bar[2]->menu(), w->board_menu());
  const QList<QAction*> items = w->edit_menu()->actions();
  // The added items' keys are their actions' shortcuts, which the menu
  // shows beside the text.
  const char* const texts[] = {"&Undo", "&Redo", nullptr, "Cu&t Board", "&Copy Board", "&Paste Board"};
  const char* const keys[] = {"Ctrl+Z", "Ctrl+Y", nullptr, "Ctrl+X", "Ctrl+C", "Ctrl+V"};
  // Replace Bricks follows, after a separator.
  ASSERT_EQ(items.size(), 8);
  EXPECT_TRUE(items[6]->isSeparator());
  EXPECT_EQ(items[7]->text(), "R&eplace Bricks...");
  for (int i = 0; i < 6; ++i) {
    if (!texts[i]) {
      EXPECT_TRUE(items[i]->isSeparator());
      continue;
    }
    EXPECT_EQ(items[i]->text(), texts[i]);
    EXPECT_EQ(items[i]->shortcut(), QKeySequence(QString::fromLatin1(keys[i])));
  }
  EXPECT_EQ(items[1]->shortcuts().value(1), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  const QList<QAction*> board = w->board_menu()->actions();
  ASSERT_EQ(board.size(), 21);
  EXPECT_TRUE(board[8]->isSeparator());
  const std::pair<const char*, const char*> added[] = {
      {"Move &Earlier", "Alt+Left"}, {"Move &Later", "Alt+Right"}, {"&Go To...", "Ctrl+G"}, {"O&verview...", "F4"},
      {"D&uplicate", "Ctrl+D"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(board[9 + i]->text(), added[i].first);
    EXPECT_EQ(board[9 + i]->shortcut(), QKeySequence(QString::fromLatin1(added[i].second)));
  }
}

TEST_F(EditTest, UndoAndRedoKeysFollowTheHistoryAndTheMark) {
  EXPECT_FALSE(w->action(IDM_UNDO)->isEnabled());
  EXPECT_FALSE(w->action(IDM_REDO)->isEnabled());
  key(Qt::Key_F2);
  key(Qt::Key_F2);
  EXPECT_TRUE(w->action(IDM_UNDO)->isEnabled());
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(status0(), "Board 1");
  EXPECT_EQ(w->status_part1()->text(), "2 Boards Total");
  EXPECT_TRUE(w->action(IDM_REDO)->isEnabled());
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(w->action(IDM_UNDO)->isEnabled());
  EXPECT_FALSE(w->board_menu()->actions().at(1)->isEnabled());  // Prev follows
  // Back at the state loaded: no mark.
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed");
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(count(), 2);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(count(), 3);
  EXPECT_FALSE(w->action(IDM_REDO)->isEnabled());
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  // Through the menu, too; a greyed item does nothing.
  w->action(IDM_UNDO)->trigger();
  EXPECT_EQ(count(), 2);
  // Plain Z and Y are no command.
  key(Qt::Key_Z);
  key(Qt::Key_Y);
  EXPECT_EQ(count(), 2);
}

TEST_F(EditTest, SavingMakesTheStateCleanAndOpenStartsANewHistory) {
  key(Qt::Key_F2);
  script.file_answers = {platform::FileChoice{dir.filePath("a.zbd").toStdString(), 1}};
  w->dispatch(IDM_SAVEAS);
  EXPECT_FALSE(doc().modified());
  key(Qt::Key_F3);
  EXPECT_TRUE(doc().modified());
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed  -  a.zbd");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed  -  a.zbd *");
  // Reopen replaces the set: nothing to undo or redo.
  w->dispatch(IDM_REOPEN);
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(w->action(IDM_UNDO)->isEnabled());
  EXPECT_FALSE(w->action(IDM_REDO)->isEnabled());
  key(Qt::Key_F1);
  script.answers = {"No"};
  w->dispatch(IDM_NEW);
  EXPECT_FALSE(w->action(IDM_UNDO)->isEnabled());
}

TEST_F(EditTest, DeleteOnTheOnlyBoardIsUndone) {
  current()->bonus_flags = 0x21;
  current()->cell(5) = 0x10;
  doc().history().clear();
  key(Qt::Key_F3);
  EXPECT_EQ(current()->cell(5), 0xFF);
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(current()->cell(5), 0x10);
  EXPECT_EQ(current()->bonus_flags, 0x21);
  EXPECT_EQ(script.current_title, "Zelm-Ed");
}

TEST_F(EditTest, AFailedInsertStillMarksAndAddsNoStep) {
  doc().set_alloc_limit(0);
  key(Qt::Key_F1);
  doc().set_alloc_limit(-1);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(doc().modified());
  EXPECT_FALSE(w->action(IDM_UNDO)->isEnabled());
  EXPECT_EQ(script.errors, (std::vector<std::string>{msg_board_alloc}));
}

struct AddedKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* order_after;  // from boards 0 1 2, the middle one current
  int position_after;
};

TEST_F(EditTest, AddedKeysMoveAndGoWhileTheOriginalOnesKeepTheirCommands) {
  const AddedKey cases[] = {
      {Qt::Key_Left, Qt::AltModifier, "102", 0},
      {Qt::Key_Right, Qt::AltModifier, "021", 2},
      {Qt::Key_Home, Qt::NoModifier, "012", 0},
      {Qt::Key_End, Qt::NoModifier, "012", 2},
      {Qt::Key_Home, Qt::KeypadModifier, "012", 0},  // the keypad's, without Num Lock
      {Qt::Key_End, Qt::KeypadModifier, "012", 2},
      {Qt::Key_Left, Qt::ControlModifier, "012", 0},   // Prev, as before
      {Qt::Key_Right, Qt::ShiftModifier, "012", 2},    // Next, as before
      {Qt::Key_X, Qt::ControlModifier, "02", 1},
      {Qt::Key_F3, Qt::ControlModifier, "02", 1},      // Delete, as before
      {Qt::Key_Z, Qt::NoModifier, "012", 1},
      {Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier, "012", 1},
  };
  for (const AddedKey& c : cases) {
    three_boards();
    key(c.key, c.mods);
    EXPECT_EQ(order(), c.order_after) << c.key << " " << c.mods;
    EXPECT_EQ(position(), c.position_after) << c.key << " " << c.mods;
    EXPECT_EQ(status0(), QString("Board %1").arg(c.position_after)) << c.key;
  }
  // At the ends a move does nothing, not even the refresh.
  three_boards();
  key(Qt::Key_Home);
  w->status_part0()->setText("untouched");
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(status0(), "untouched");
  EXPECT_EQ(order(), "012");
  EXPECT_FALSE(w->action(IDM_MOVE_EARLIER)->isEnabled());
  key(Qt::Key_End);
  key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(order(), "012");
  // A move is one step of the history.
  key(Qt::Key_Left, Qt::AltModifier);
  key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(order(), "201");
  EXPECT_EQ(position(), 0);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(order(), "021");
  EXPECT_EQ(position(), 1);
  w->action(IDM_MOVE_LATER)->trigger();
  EXPECT_EQ(order(), "012");
}

TEST_F(EditTest, AltWithALetterStillOpensItsMenu) {
  QTimer::singleShot(0, [] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup) popup->close();
  });
  bool shown = false;
  QObject::connect(w->file_menu(), &QMenu::aboutToShow, [&shown] { shown = true; });
  // Through the window, as the platform delivers keys, so that shortcuts
  // (the menu bar's letters) come first.
  QTest::keyClick(w->windowHandle(), Qt::Key_F, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(EditTest, ACopiedBoardPastesIntoAnotherEditor) {
  three_boards();
  current()->reserved = 0x12;
  current()->bonus_flags = 0x34;
  current()->cell(40) = 0x56;
  const BoardBlock copied = block_of_board(*current());
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(order(), "012");
  EXPECT_FALSE(doc().modified());
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());

  // The second editor: a new window with a document of its own.
  stop();
  script.current_title = "Zelm-Ed";
  start();
  key(Qt::Key_F2);
  key(Qt::Key_Left);
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(position(), 1);
  EXPECT_EQ(block_of_board(*current()), copied);
  EXPECT_EQ(status0(), "Board 1");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(position(), 0);
}

TEST_F(EditTest, TheTextFormPastesAndAnythingElseIsRefused) {
  BoardBlock block{};
  block.fill(0xFF);
  block[2] = 0x13;
  QString text = board_text(block).toLower();
  text.replace("\n", "\r\n");
  QGuiApplication::clipboard()->setText(text);
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  w->action(IDM_PASTE)->trigger();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(block_of_board(*current()), block);

  const std::string before = saved_bytes();
  const bool mark = doc().modified();
  QGuiApplication::clipboard()->setText("zelmor-board 00 00\n 1 2 3");
  EXPECT_FALSE(w->action(IDM_PASTE)->isEnabled());
  key(Qt::Key_V, Qt::ControlModifier);
  w->dispatch(IDM_PASTE);
  EXPECT_EQ(saved_bytes(), before);
  EXPECT_EQ(doc().modified(), mark);
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(w->action(IDM_PASTE)->isEnabled());
}

// Ctrl+V with anything but a board or cells changes nothing and says why in
// the status bar: a form that is not whole, or nothing of the editor's.
TEST_F(EditTest, APasteOfNeitherABoardNorCellsSaysSoInTheStatusBar) {
  const QString board = board_text(BoardBlock{});
  const QString cells = cells_text(CellBlock{2, 1, {0x01, 0xFF}});
  const auto mime = [](const char* type, QByteArray bytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), bytes);
    return data;
  };
  struct Case {
    const char* name;
    std::function<QMimeData*()> data;
    const char* message;
  };
  const Case cases[] = {
      {"a board text a code short", [&] { return text_data(board.chopped(4)); }, msg_paste_board_damaged},
      {"a board text with a code that is not hex", [&] { return text_data(QString(board).replace(40, 2, "G0")); },
       msg_paste_board_damaged},
      {"a board text with a NUL", [&] { return text_data(QString(board).insert(30, QChar(0))); },
       msg_paste_board_damaged},
      {"a board's private form of the wrong length", [&] { return mime(board_mime_type, QByteArray(109, '\xFF')); },
       msg_paste_board_damaged},
      {"cells ten wide", [] { return text_data("zelmor-cells 10 1\n" + QString("FF ").repeated(10)); },
       msg_paste_cells_damaged},
      {"cells text a code too many", [&] { return text_data(cells + "FF"); }, msg_paste_cells_damaged},
      {"cells' private form off the board", [&] { return mime(cells_mime_type, QByteArray("\x09\x00\x01\x01\xFF", 5)); },
       msg_paste_cells_damaged},
      {"other text", [] { return text_data("hello"); }, msg_paste_nothing},
      {"an empty clipboard", [] { return new QMimeData; }, msg_paste_nothing},
      {"a picture", [&] { return mime("image/png", QByteArray("\x89PNG", 4)); }, msg_paste_nothing},
  };
  const std::string before = saved_bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->statusBar()->clearMessage();
    QGuiApplication::clipboard()->setMimeData(c.data());
    EXPECT_FALSE(w->action(IDM_PASTE)->isEnabled());
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->statusBar()->currentMessage().toStdString(), c.message);
    // Whole in the bar at 100%, beside the margins the bar keeps.
    EXPECT_LE(w->statusBar()->fontMetrics().horizontalAdvance(c.message) + 2 * status_message_margin,
              w->statusBar()->width());
    EXPECT_EQ(saved_bytes(), before);
    EXPECT_FALSE(doc().modified());
    EXPECT_EQ(doc().history().count(), 0);
  }
  EXPECT_TRUE(script.errors.empty());
  // A paste that works says nothing.
  w->statusBar()->clearMessage();
  QGuiApplication::clipboard()->setText(board);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(w->statusBar()->currentMessage(), "");
}

TEST_F(EditTest, CutCopiesAndDeletesAsOneStep) {
  three_boards();
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(order(), "02");
  key(Qt::Key_End);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(order(), "021");
  EXPECT_EQ(position(), 2);
  key(Qt::Key_Z, Qt::ControlModifier);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(order(), "012");
  EXPECT_EQ(position(), 1);
  EXPECT_FALSE(doc().modified());
}

TEST_F(EditTest, AStrokeFromPressToReleaseIsOneStep) {
  const QPoint cells[] = {{2, 2}, {18, 2}, {34, 2}, {34, 10}};
  mouse::press(w->board_pane(), cells[0]);
  for (const QPoint& p : cells) mouse::move(w->board_pane(), p, Qt::LeftButton);
  mouse::release(w->board_pane(), cells[3]);
  EXPECT_EQ(doc().history().count(), 1);
  EXPECT_NE(current()->cell(2 * board_rows + 1), 0xFF);
  EXPECT_TRUE(doc().modified());
  key(Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < board_cells; ++i) EXPECT_EQ(current()->cell(i), 0xFF) << i;
  EXPECT_FALSE(doc().modified());
  // The board pane shows the board as it is again.
  EXPECT_EQ(w->board_pane()->board_image().pixel(2, 2), qRgb(255, 255, 255));
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NE(w->board_pane()->board_image().pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(EditTest, BonusFlagsOkIsOneStep) {
  key(Qt::Key_F12);
  ASSERT_TRUE(w->flags_dialog());
  auto* box = w->flags_dialog()->findChild<QCheckBox*>("flag0");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  QTest::mouseClick(w->flags_dialog()->findChild<QPushButton*>("ok"), Qt::LeftButton);
  EXPECT_EQ(current()->bonus_flags, 0xFE);
  EXPECT_TRUE(doc().modified());
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(current()->bonus_flags, 0xFF);
  EXPECT_FALSE(doc().modified());
}

// Answers the Go To dialog once it runs: a number, then Return or Escape.
void answer_go_to(int number, Qt::Key key) {
  QTimer::singleShot(0, [number, key] {
    QWidget* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    auto* spin = dlg->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(number));
    QTest::keyClick(spin, key);
  });
}

TEST_F(EditTest, GoToAsksForABoardNumber) {
  three_boards();
  answer_go_to(2, Qt::Key_Return);
  key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(position(), 2);
  EXPECT_EQ(status0(), "Board 2");
  answer_go_to(0, Qt::Key_Escape);
  w->action(IDM_GOTO)->trigger();
  EXPECT_EQ(position(), 2);
  answer_go_to(0, Qt::Key_Enter);
  w->action(IDM_GOTO)->trigger();
  EXPECT_EQ(position(), 0);
  EXPECT_FALSE(doc().modified());
}

TEST_F(EditTest, TheOverviewShowsEveryBoardAndFollowsTheEditor) {
  three_boards();
  key(Qt::Key_F4);
  ASSERT_TRUE(w->overview_window());
  Overview& o = *w->overview_window();
  EXPECT_EQ(o.model->rowCount(), 3);
  EXPECT_EQ(o.model->current, 1);
  QCoreApplication::processEvents();
  // A click on the third thumbnail makes it current.
  const QRect third = o.view->visualRect(o.model->index(2));
  ASSERT_TRUE(third.isValid());
  QTest::mouseClick(o.view->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(position(), 2);
  EXPECT_EQ(status0(), "Board 2");
  EXPECT_EQ(o.model->current, 2);
  // Edits in the main window show at once.
  key(Qt::Key_F2);
  EXPECT_EQ(o.model->rowCount(), 4);
  EXPECT_EQ(o.model->current, 3);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(o.model->rowCount(), 3);
  // The thumbnail is the board pane's drawing of the board, shrunk.
  // (Changed outside the history, so that Ctrl+Y below still has the
  // append to redo; the document's signal is what the views follow.)
  current()->cell(0) = 0x11;
  emit doc().boardChanged(doc().board_index());
  QImage thumb(36 * thumbnail_zoom, 24 * thumbnail_zoom, QImage::Format_RGB32);
  draw_board(thumb, thumbnail_zoom, current(), w->bricks());
  const QImage shown = o.view->viewport()->grab().toImage();
  const QRect r = o.view->visualRect(o.model->index(2));
  EXPECT_NE(thumb.pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(r.topLeft() + QPoint(4 + 1, 4 + 1)), thumb.pixel(1, 1));
  // Under each thumbnail its number and its bricks.
  Board counted{};
  std::fill(std::begin(counted.rows), std::end(counted.rows), 0xFF);
  EXPECT_EQ(bricks_caption(counted), "0 bricks");
  counted.cell(0) = 0x00;
  EXPECT_EQ(bricks_caption(counted), "1 brick");
  counted.cell(107) = 0x21;
  counted.cell(50) = 0xE5;  // a code that shows no image still is not empty
  EXPECT_EQ(bricks_caption(counted), "3 bricks");
  // The main window's keys work in the overview too.
  QTest::keyClick(o.view, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(o.model->rowCount(), 4);
  QTest::keyClick(o.view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(o.model->rowCount(), 3);
  QTest::keyClick(o.view, Qt::Key_F1);
  EXPECT_EQ(count(), 4);
  QTest::keyClick(o.view, Qt::Key_Z, Qt::ControlModifier);
  // F4 in the overview closes it; the grid follows the window's width.
  const int columns_before = o.view->visualRect(o.model->index(1)).y() == r.y();
  o.resize(200, 400);
  QCoreApplication::processEvents();
  EXPECT_GT(o.view->visualRect(o.model->index(1)).y(), o.view->visualRect(o.model->index(0)).y());
  EXPECT_TRUE(columns_before);
  QTest::keyClick(&o, Qt::Key_F4);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->overview_window() && w->overview_window()->isVisible());
}

}  // namespace

namespace {

// A board set in the fixture's window whose boards differ in their flags:
// 0x01, 0x02, 0x04, the middle one current, as loaded.
class FaultTest : public EditTest {
 protected:
  void flagged_boards() {
    std::vector<Board> boards = numbered_boards(3);
    std::uint8_t f = 1;
    for (Board& b : boards) {
      b.bonus_flags = f;
      f = static_cast<std::uint8_t>(f << 1);
    }
    load(std::move(boards), 1);
  }
  QCheckBox* box(int i) { return w->flags_dialog()->findChild<QCheckBox*>(QStringLiteral("flag%1").arg(i)); }
  std::uint8_t shown_flags() {
    std::uint8_t f = 0;
    for (int i = 0; i < 8; ++i)
      if (box(i)->isChecked()) f |= static_cast<std::uint8_t>(1u << i);
    return f;
  }
  // OK, and the turn of the event loop that deletes the dialog, as before
  // the user's next key or click.
  void press_flags_ok() {
    QTest::mouseClick(w->flags_dialog()->findChild<QPushButton*>("ok"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(FaultTest, TheFlagsDialogFollowsTheCurrentBoardAndOkWritesOnlyWhatItShows) {
  QTemporaryDir files;
  const std::string other = files.filePath("other.zbd").toStdString();
  {
    // A file of one board with flags 0x40.
    Board b;
    std::memset(&b, 0xFF, sizeof b);
    b.bonus_flags = 0x40;
    put_file(other, set_bytes({b}));
  }
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"Left", [this] { key(Qt::Key_Left); }},
      {"Home", [this] { key(Qt::Key_Home); }},
      {"an undone flags change",
       [this] {
         doc().set_bonus_flags(0x80);
         key(Qt::Key_Z, Qt::ControlModifier);
       }},
      {"Open",
       [this, other] {
         script.file_answers.push_back(platform::FileChoice{other, 1});
         w->dispatch(IDM_OPEN);
       }},
      {"a click in the overview",
       [this] {
         key(Qt::Key_F4);
         Overview& o = *w->overview_window();
         QCoreApplication::processEvents();
         QTest::mouseClick(o.view->viewport(), Qt::LeftButton, {}, o.view->visualRect(o.model->index(0)).center());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flagged_boards();
    key(Qt::Key_F12);
    ASSERT_TRUE(w->flags_dialog());
    EXPECT_EQ(shown_flags(), 0x02);
    c.change();
    ASSERT_TRUE(w->flags_dialog());
    EXPECT_EQ(shown_flags(), current()->bonus_flags);
    const std::string before = saved_bytes();
    const int steps = doc().history().count();
    const bool could_redo = doc().history().canRedo();
    press_flags_ok();
    EXPECT_EQ(saved_bytes(), before);
    EXPECT_EQ(doc().history().count(), steps);
    EXPECT_EQ(doc().history().canRedo(), could_redo);
    if (w->overview_window()) w->overview_window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FaultTest, TicksOnOneBoardAreNotCarriedToTheNext) {
  flagged_boards();
  key(Qt::Key_F12);
  QTest::mouseClick(box(7), Qt::LeftButton, {}, QPoint(6, box(7)->height() / 2));
  EXPECT_EQ(shown_flags(), 0x82);
  // A change that leaves the board and its flags as they were keeps the ticks.
  key(Qt::Key_Right);
  key(Qt::Key_Left);
  EXPECT_EQ(shown_flags(), 0x02);
  QTest::mouseClick(box(7), Qt::LeftButton, {}, QPoint(6, box(7)->height() / 2));
  key(Qt::Key_Equal);  // zoom: no board change
  EXPECT_EQ(shown_flags(), 0x82);
  key(Qt::Key_Right);
  EXPECT_EQ(shown_flags(), 0x04);
  press_flags_ok();
  EXPECT_EQ(current()->bonus_flags, 0x04);
  EXPECT_FALSE(doc().modified());
}

TEST_F(FaultTest, AStrokeThatPutsEveryCellBackLeavesNoMark) {
  // Hold the left button on an empty cell, press and release the right one
  // (painting the eraser back), release the left.
  const QPoint cell(2, 2);
  mouse::press(w->board_pane(), cell);
  EXPECT_TRUE(doc().modified());
  mouse::press(w->board_pane(), cell, Qt::RightButton, {}, Qt::LeftButton);
  mouse::release(w->board_pane(), cell, Qt::RightButton, {}, Qt::LeftButton);
  mouse::release(w->board_pane(), cell);
  EXPECT_EQ(current()->cell(0), 0xFF);
  EXPECT_EQ(doc().history().count(), 0);
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(script.current_title, "Zelm-Ed");
  // Not so when the document had unsaved changes before the stroke.
  key(Qt::Key_F12);
  QTest::mouseClick(box(0), Qt::LeftButton, {}, QPoint(6, box(0)->height() / 2));
  press_flags_ok();
  ASSERT_TRUE(doc().modified());
  QTest::mousePress(w->board_pane(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(w->board_pane(), Qt::LeftButton, {}, cell);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(doc().modified());
}

TEST_F(FaultTest, AtTheFileLimitPasteIsRefusedAndInsertAndAppendSaySoAtOnce) {
  Board blank;
  std::memset(&blank, 0xFF, sizeof blank);
  load(std::vector<Board>(max_file_boards - 1, blank), max_file_boards - 2);
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  key(Qt::Key_V, Qt::ControlModifier);  // the 65535th board: still fine
  EXPECT_EQ(count(), max_file_boards);
  EXPECT_TRUE(script.errors.empty());
  EXPECT_FALSE(w->action(IDM_PASTE)->isEnabled());
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(count(), max_file_boards);
  EXPECT_EQ(script.errors, std::vector<std::string>{msg_board_limit});
  // Insert and Append still make the board, and say at once that no file holds it.
  script.errors.clear();
  key(Qt::Key_F1);
  EXPECT_EQ(count(), max_file_boards + 1);
  key(Qt::Key_F2);
  EXPECT_EQ(count(), max_file_boards + 2);
  EXPECT_EQ(script.errors, (std::vector<std::string>{msg_board_limit, msg_board_limit}));
  for (int k = 0; k < 3; ++k) key(Qt::Key_F3);
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  EXPECT_EQ(script.errors.size(), 2u);
}

TEST_F(FaultTest, EscapeOutOfAMenuGivesTheKeysBackToTheWindow) {
  three_boards();
  QTest::keyClick(w->windowHandle(), Qt::Key_B, Qt::AltModifier);
  QCoreApplication::processEvents();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_EQ(popup, w->board_menu());
  QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
#ifdef _WIN32
  // On Windows the bar keeps the keys, its title highlighted, until a
  // second Escape, as Windows's own programs do.
  EXPECT_EQ(w->menuBar()->activeAction(), w->board_menu()->menuAction());
  QTest::keyClick(w->windowHandle(), Qt::Key_Right);
  EXPECT_EQ(position(), 1);
  QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
  QCoreApplication::processEvents();
#endif
  EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
  // As the platform delivers keys: to the window's focus.
  QTest::keyClick(w->windowHandle(), Qt::Key_Right);
  EXPECT_EQ(position(), 2);
  QTest::keyClick(w->windowHandle(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(order(), "021");
}

TEST_F(FaultTest, TheOverviewsKeysMoveTheCurrentBoard) {
  load(numbered_boards(40), 0);
  key(Qt::Key_F4);
  Overview& o = *w->overview_window();
  o.resize(6 * 120, 400);
  QCoreApplication::processEvents();
  const QRect first = o.view->visualRect(o.model->index(0));
  int per_row = 0;
  while (o.view->visualRect(o.model->index(per_row)).y() == first.y()) ++per_row;
  ASSERT_GT(per_row, 1);
  QTest::keyClick(o.view, Qt::Key_Right);
  EXPECT_EQ(position(), 1);
  QTest::keyClick(o.view, Qt::Key_Down);
  EXPECT_EQ(position(), 1 + per_row);
  QTest::keyClick(o.view, Qt::Key_Up);
  EXPECT_EQ(position(), 1);
  QTest::keyClick(o.view, Qt::Key_Left);
  EXPECT_EQ(position(), 0);
  QTest::keyClick(o.view, Qt::Key_End);
  EXPECT_EQ(position(), 39);
  QTest::keyClick(o.view, Qt::Key_PageUp);
  EXPECT_LT(position(), 39 - per_row);
  QTest::keyClick(o.view, Qt::Key_Home);
  EXPECT_EQ(position(), 0);
  QTest::keyClick(o.view, Qt::Key_PageDown);
  EXPECT_GT(position(), per_row);
  EXPECT_EQ(o.model->current, position());
  EXPECT_EQ(status0(), QStringLiteral("Board %1").arg(position()));
}

}  // namespace
