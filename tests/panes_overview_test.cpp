// The overview as a manager of the pack, on a real widget with real mouse
// and key events: selecting boards as in a list, dragging them into order,
// the marks on the thumbnails, the filter, a file dropped on it, and the
// status bar's count of the selection.
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "drawing/brick_images.h"
#include "files/board_block.h"
#include "panes/board_status.h"
#include "panes/overview.h"
#include "platform/scripted_platform.h"
#include "tests/mouse_support.h"

namespace {

// A board told apart by cell 0 holding `k`, no flags.
Board board_of(int k) {
  Board b{};
  std::memset(&b, 0xFF, sizeof b);
  b.bonus_flags = 0;
  b.reserved = 0;
  b.cell(0) = static_cast<std::uint8_t>(k);
  return b;
}

std::vector<Board> boards_of(int n) {
  std::vector<Board> boards;
  for (int k = 0; k < n; ++k) boards.push_back(board_of(k));
  return boards;
}

// The set's order as the boards' numbers.
std::vector<int> order(const Document& doc) {
  std::vector<int> ks;
  for (const Board& b : doc.boards()) ks.push_back(b.cell(0));
  return ks;
}

struct OverviewTest : ::testing::Test {
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  Document doc;
  BrickImages images;
  std::unique_ptr<Overview> o;
  int per_row = 0;

  void SetUp() override { images.load_bricks(); }

  // `boards` loaded, board `current` current, the overview shown with
  // four thumbnails a line.
  void show(std::vector<Board> boards, int current = 0, int height = 400) {
    doc.replace(std::move(boards));
    doc.go_to(current);
    doc.history().clear();
    o = std::make_unique<Overview>(doc, images, nullptr);
    o->resize(4 * 120 + 40, height);
    o->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(o.get()));
    QCoreApplication::processEvents();
    const QRect first = rect_of(0);
    per_row = 0;
    while (per_row < o->model->rowCount() && rect_of(per_row).y() == first.y()) ++per_row;
    ASSERT_EQ(per_row, std::min(4, o->model->rowCount()));
  }

  QWidget* viewport() { return o->view->viewport(); }
  QRect rect_of(int row) { return o->view->visualRect(o->model->index(row)); }
  QPoint centre(int row) { return rect_of(row).center(); }
  void click(int row, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(viewport(), Qt::LeftButton, mods, centre(row)); }
  void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(o->view, static_cast<Qt::Key>(k), mods); }
  std::vector<int> selected() { return doc.board_selection().indices(); }
};

TEST_F(OverviewTest, ClicksAndKeysSelectAsAListDoes) {
  enum Kind { mouse_click, key_press };
  struct Step {
    Kind kind;
    int what;  // a board for a click, a key
    Qt::KeyboardModifiers mods = {};
  };
  constexpr auto ctrl = Qt::ControlModifier;
  constexpr auto shift = Qt::ShiftModifier;
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> selected;
    int current;
  } cases[] = {
      {"a click", {{mouse_click, 6}}, {6}, 6},
      {"Ctrl+clicks add and take away", {{mouse_click, 2}, {mouse_click, 5, ctrl}, {mouse_click, 9, ctrl}, {mouse_click, 2, ctrl}}, {5, 9}, 2},
      {"Shift+click runs from the last click", {{mouse_click, 3}, {mouse_click, 6, shift}}, {3, 4, 5, 6}, 6},
      {"Ctrl+Shift+click adds a run", {{mouse_click, 1}, {mouse_click, 8, ctrl}, {mouse_click, 10, ctrl | shift}}, {1, 8, 9, 10}, 10},
      {"Ctrl+A, then a click", {{key_press, Qt::Key_A, ctrl}, {mouse_click, 4}}, {4}, 4},
      {"Ctrl+A keeps the current board", {{mouse_click, 4}, {key_press, Qt::Key_A, ctrl}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 4},
      {"Shift+Right twice", {{mouse_click, 5}, {key_press, Qt::Key_Right, shift}, {key_press, Qt::Key_Right, shift}}, {5, 6, 7}, 7},
      {"Shift+Down: a line of the grid", {{mouse_click, 1}, {key_press, Qt::Key_Down, shift}}, {1, 2, 3, 4, 5}, 5},
      {"Shift+Up past the anchor", {{mouse_click, 6}, {key_press, Qt::Key_Right, shift}, {key_press, Qt::Key_Up, shift}}, {3, 4, 5, 6}, 3},
      {"Shift+Home and Shift+End", {{mouse_click, 2}, {key_press, Qt::Key_Home, shift}, {key_press, Qt::Key_End, shift}}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13},
      {"a plain arrow ends the selection", {{mouse_click, 2}, {mouse_click, 5, shift}, {key_press, Qt::Key_Right}}, {6}, 6},
      {"Down moves a line", {{mouse_click, 2}, {key_press, Qt::Key_A, ctrl}, {key_press, Qt::Key_Down}}, {6}, 6},
      {"Left after a run", {{mouse_click, 0}, {mouse_click, 3, shift}, {key_press, Qt::Key_Left}}, {2}, 2},
      {"Home and End", {{key_press, Qt::Key_End}, {key_press, Qt::Key_Left}, {key_press, Qt::Key_Home}}, {0}, 0},
      {"a click on one of several selected boards", {{mouse_click, 1}, {mouse_click, 4, shift}, {mouse_click, 3}}, {3}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(boards_of(14), 0);
    for (const Step& s : c.steps) {
      if (s.kind == mouse_click) click(s.what, s.mods);
      else key(s.what, s.mods);
    }
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(doc.board_index(), c.current);
    EXPECT_EQ(o->model->current, c.current);
    EXPECT_FALSE(doc.modified());
  }
}

// The selection is drawn as the document holds it, also when a step or
// another view changed it: a tinted ground around the selected thumbnails.
// The status bar says how many boards are selected while there are
// several; the two original parts keep their texts.
TEST_F(OverviewTest, TheSelectionIsDrawnAndCounted) {
  show(boards_of(14), 2);
  doc.board_selection().select({1, 3, 9}, 3);
  const QImage shown = viewport()->grab().toImage();
  const QColor ground = o->view->palette().color(QPalette::Base);
  for (int row = 0; row < 14; ++row) {
    const bool in = row == 1 || row == 3 || row == 9;
    EXPECT_EQ(shown.pixelColor(rect_of(row).topLeft() + QPoint(1, 1)) != ground, in) << "board " << row;
  }
  click(2);
  // The bar as a window's own, whose width the window sets.
  QWidget window;
  window.resize(400, 24);
  QStatusBar bar(&window);
  bar.setSizeGripEnabled(false);  // the window has a fixed size
  BoardStatus status(doc, &bar);
  bar.setGeometry(0, 0, 400, 24);
  window.show();
  EXPECT_FALSE(status.selected_part()->isVisibleTo(&bar));
  EXPECT_EQ(o->selection_line->text().trimmed(), "");
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(status.selected_part()->isVisibleTo(&bar));
  EXPECT_EQ(status.selected_part()->text(), "14 boards selected");
  EXPECT_EQ(o->selection_line->text(), "14 boards selected");
  // As narrow as the window at 100%: the original parts keep their whole
  // texts, and the overview alone says how many are selected.
  bar.setGeometry(0, 0, 186, 24);
  QCoreApplication::processEvents();
  EXPECT_FALSE(status.selected_part()->isVisibleTo(&bar));
  EXPECT_GE(status.part1()->width(), status.part1()->sizeHint().width());
  bar.setGeometry(0, 0, 400, 24);
  QCoreApplication::processEvents();
  EXPECT_TRUE(status.selected_part()->isVisibleTo(&bar));
  EXPECT_EQ(status.part0()->text(), "Board 2");
  EXPECT_EQ(status.part1()->text(), "14 Boards Total");
  click(5, Qt::ControlModifier);  // out, and current
  EXPECT_EQ(status.selected_part()->text(), "13 boards selected");
  EXPECT_EQ(status.part0()->text(), "Board 5");
  // A step on the selection: 13 boards go, board 5 stays; the count follows.
  delete_boards(doc);
  EXPECT_EQ(status.part1()->text(), "1 Board Total");
  EXPECT_FALSE(status.selected_part()->isVisibleTo(&bar));
  doc.undo();
  EXPECT_EQ(status.part1()->text(), "14 Boards Total");
  EXPECT_EQ(status.selected_part()->text(), "13 boards selected");
  click(1, Qt::ControlModifier);
  click(1, Qt::ControlModifier);
  click(7);
  EXPECT_FALSE(status.selected_part()->isVisibleTo(&bar));
}

// Where a drag drops: the gap before the nearer edge of the thumbnail under
// the pointer; at the end of a line, after its last thumbnail.
TEST_F(OverviewTest, ADragShowsTheGapAndMovesTheChosenBoardsAsOneStep) {
  show(boards_of(14), 0);
  const std::vector<Board> before = doc.boards();
  struct Case {
    QPoint at;
    int gap;
  };
  const QRect r5 = rect_of(5), r7 = rect_of(7), r13 = rect_of(13);
  const Case gaps[] = {
      {r5.topLeft() + QPoint(5, 5), 5},          {QPoint(r5.right() - 5, r5.top() + 5), 6},
      {QPoint(r7.right() - 5, r7.bottom()), 8},  {QPoint(viewport()->width() - 3, r7.center().y()), 8},
      {QPoint(r13.right() + 60, r13.center().y()), 14}, {QPoint(r13.right() - 5, r13.bottom() + 40), 14},
  };
  // Boards 1 and 3 selected; a press on 3 and a move start the drag.
  click(1);
  click(3, Qt::ControlModifier);
  mouse::press(viewport(), centre(3));
  EXPECT_EQ(o->drop_gap(), -1);
  for (const Case& c : gaps) {
    mouse::move(viewport(), c.at, Qt::LeftButton);
    EXPECT_EQ(o->drop_gap(), c.gap) << c.at.x() << "," << c.at.y();
  }
  // The bar is drawn in the gap, between thumbnails 7 and 8.
  mouse::move(viewport(), QPoint(r7.right() - 5, r7.center().y()), Qt::LeftButton);
  const QImage shown = viewport()->grab().toImage();
  const QColor bar = o->view->palette().color(QPalette::Highlight);
  EXPECT_EQ(shown.pixelColor(r7.right() + 1, r7.center().y()), bar);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  mouse::release(viewport(), QPoint(r7.right() - 5, r7.center().y()));
  EXPECT_EQ(o->drop_gap(), -1);
  EXPECT_EQ(order(doc), (std::vector<int>{0, 2, 4, 5, 6, 7, 1, 3, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(selected(), (std::vector<int>{6, 7}));
  EXPECT_EQ(doc.board_index(), 7);
  EXPECT_EQ(doc.history().count(), 1);
  doc.undo();
  EXPECT_EQ(doc.boards(), before);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  doc.redo();
  EXPECT_EQ(order(doc), (std::vector<int>{0, 2, 4, 5, 6, 7, 1, 3, 8, 9, 10, 11, 12, 13}));

  // Escape during a drag cancels it; the release then is no click.
  doc.undo();
  mouse::press(viewport(), centre(1));
  const QPoint at9 = rect_of(9).topLeft() + QPoint(5, 5);
  mouse::move(viewport(), at9, Qt::LeftButton);
  EXPECT_EQ(o->drop_gap(), 9);
  key(Qt::Key_Escape);
  EXPECT_EQ(o->drop_gap(), -1);
  mouse::release(viewport(), at9);
  EXPECT_EQ(doc.boards(), before);
  EXPECT_TRUE(o->isVisible());

  // A drag from a board that is not selected takes that board alone.
  mouse::press(viewport(), centre(12));
  mouse::move(viewport(), rect_of(0).topLeft() + QPoint(3, 3), Qt::LeftButton);
  mouse::release(viewport(), rect_of(0).topLeft() + QPoint(3, 3));
  EXPECT_EQ(order(doc), (std::vector<int>{12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  doc.undo();
  EXPECT_EQ(doc.boards(), before);
}

TEST_F(OverviewTest, ADragNearTheEdgeScrollsAndCtrlArrowsMoveByOnePlace) {
  show(boards_of(200), 0, 300);
  QScrollBar* bar = o->view->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  mouse::press(viewport(), centre(1));
  mouse::move(viewport(), QPoint(centre(1).x(), viewport()->height() - 4), Qt::LeftButton);
  const int scrolled = bar->value();
  EXPECT_GT(scrolled, 0);
  QTest::qWait(150);  // the pointer held there goes on scrolling
  EXPECT_GT(bar->value(), scrolled);
  // Back in the middle the scrolling stops, and the gap is the one under
  // the pointer in the scrolled grid.
  const QModelIndex under = o->view->indexAt(QPoint(viewport()->width() / 4, viewport()->height() / 2));
  ASSERT_TRUE(under.isValid());
  const int target = under.row();
  const QPoint drop = rect_of(target).topLeft() + QPoint(5, 5);
  mouse::move(viewport(), drop, Qt::LeftButton);
  const int stopped = bar->value();
  QTest::qWait(100);
  EXPECT_EQ(bar->value(), stopped);
  EXPECT_EQ(o->drop_gap(), target);
  std::vector<int> want = order(doc);
  mouse::release(viewport(), drop);
  ASSERT_GT(target, 1);
  want.erase(want.begin() + 1);
  want.insert(want.begin() + (target - 1), 1);
  EXPECT_EQ(order(doc), want);
  doc.undo();
  EXPECT_FALSE(doc.modified());

  // Ctrl+arrows move the chosen boards by one place, in the set's order.
  const auto first_six = [this] {
    const std::vector<int> now = order(doc);
    return std::vector<int>(now.begin(), now.begin() + 6);
  };
  bar->setValue(0);
  click(2);
  click(4, Qt::ControlModifier);
  key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(first_six(), (std::vector<int>{0, 1, 3, 2, 5, 4}));
  key(Qt::Key_Left, Qt::ControlModifier);
  key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(first_six(), (std::vector<int>{0, 2, 1, 4, 3, 5}));
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  EXPECT_EQ(doc.history().count(), 3);
}

// The marks follow every change of the set: flags, an exact copy of an
// earlier board, an empty board.
TEST_F(OverviewTest, TheMarksSayWhatABoardIsAndFollowEdits) {
  std::vector<Board> boards = boards_of(6);
  boards[1].bonus_flags = 0x05;
  boards[4] = boards[2];
  boards[5] = boards[2];
  std::memset(boards[3].rows, 0xFF, sizeof boards[3].rows);
  show(boards, 0);
  const auto tip = [this](int row) { return o->model->data(o->model->index(row), Qt::ToolTipRole).toString(); };
  EXPECT_EQ(tip(0), "Board 0");
  EXPECT_EQ(tip(1), "Board 1\nBonus flags: 50 Points, Clone");
  EXPECT_EQ(tip(2), "Board 2");
  EXPECT_EQ(tip(3), "Board 3\nEmpty: no brick");
  EXPECT_EQ(tip(4), "Board 4\nCopy of board 2");
  EXPECT_EQ(tip(5), "Board 5\nCopy of board 2");
  // The marks are drawn: B on board 1's thumbnail, C on board 4's.
  const QImage shown = viewport()->grab().toImage();
  const auto mark_at = [&](int row, int from_right) { return shown.pixelColor(rect_of(row).topLeft() + QPoint(4 + 108 - from_right, 4 + 9)); };
  EXPECT_EQ(mark_at(1, 14), QColor(200, 120, 0));
  EXPECT_EQ(mark_at(4, 14), QColor(120, 40, 160));
  EXPECT_NE(mark_at(2, 14), QColor(120, 40, 160));
  // Deleting board 2 makes board 3 (the former 4) the original.
  doc.board_selection().select_one(2);
  delete_boards(doc);
  EXPECT_EQ(tip(3), "Board 3");
  EXPECT_EQ(tip(4), "Board 4\nCopy of board 3");
  // A painted cell makes the copy a board of its own; undo brings it back.
  doc.go_to(4);
  doc.paint(5, 0x10, doc.begin_stroke());
  doc.end_stroke();
  EXPECT_EQ(tip(4), "Board 4");
  doc.undo();
  EXPECT_EQ(tip(4), "Board 4\nCopy of board 3");
  Board all_flags = board_of(9);
  all_flags.bonus_flags = 0xFF;
  doc.board_selection().select_one(0);
  paste_boards(doc, {block_of_board(all_flags), block_of_board(all_flags)});
  EXPECT_EQ(tip(1), "Board 1\nBonus flags: 50 Points, Decelerate, Clone, Permeate, Enlarge Paddle, Extra Life, "
                    "Extra Points, Detonate");
  EXPECT_EQ(tip(2), "Board 2\nBonus flags: 50 Points, Decelerate, Clone, Permeate, Enlarge Paddle, Extra Life, "
                    "Extra Points, Detonate\nCopy of board 1");
}

// The copies the overview marks are those zelm-tool stats counts: the first
// earlier board with the same 110 bytes, on sets rich in copies.
TEST(PackMarks, CopiesAreTheFirstEarlierBoardWithTheSameBytes) {
  std::mt19937 rng(29);
  for (int round = 0; round < 200; ++round) {
    std::vector<Board> boards(rng() % 40);
    for (Board& b : boards) {
      std::memset(&b, 0xFF, sizeof b);
      // Few kinds, so that copies are common; a difference in one header
      // byte or the last cell is a board of its own.
      const unsigned k = rng() % 6;
      if (k & 1) b.reserved = 0;
      if (k & 2) b.rows[board_cells - 1] = 0x10;
      if (k & 4) b.bonus_flags = 0x01;
    }
    const std::vector<int> found = find_copies(boards);
    for (std::size_t i = 0; i < boards.size(); ++i) {
      int want = -1;
      for (std::size_t j = 0; j < i && want < 0; ++j)
        if (std::memcmp(&boards[j], &boards[i], sizeof(Board)) == 0) want = static_cast<int>(j);
      ASSERT_EQ(found[i], want) << "round " << round << " board " << i;
    }
  }
}

// A filter shows only the boards it finds; Ctrl+A then selects those, and
// a step on the selection (the window's Delete) takes them out.
TEST_F(OverviewTest, TheFilterShowsOnlyWhatItFindsAndCtrlASelectsThose) {
  std::vector<Board> boards = boards_of(10);
  boards[3] = boards[1];
  boards[7] = boards[1];
  boards[8] = boards[5];
  boards[6].cell(40) = 0x09;  // brick 11
  boards[2].bonus_flags = 0x80;
  std::memset(boards[9].rows, 0xFF, sizeof boards[9].rows);
  show(boards, 0);
  const std::vector<Board> before = doc.boards();
  const auto shown = [this] { return o->model->shown(); };
  // The filter is chosen with the keyboard, as a user may.
  o->filter->setFocus();
  QTest::keyClick(o->filter, Qt::Key_Down);
  EXPECT_EQ(o->filter->currentText(), "Copies");
  EXPECT_EQ(shown(), (std::vector<int>{3, 7, 8}));
  EXPECT_EQ(o->model->rowCount(), 3);
  // Board 0 is not shown: the first board found becomes current, so that
  // a command on one board never reaches a board out of sight.
  EXPECT_EQ(doc.board_index(), 3);
  EXPECT_EQ(o->model->current, 0);
  QTest::keyClick(o->filter, Qt::Key_Down);
  EXPECT_EQ(shown(), (std::vector<int>{9}));
  EXPECT_EQ(doc.board_index(), 9);
  doc.go_to(4);  // out of sight, from the main window
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int>{9}));
  EXPECT_EQ(doc.board_index(), 9);
  QTest::keyClick(o->filter, Qt::Key_Down);
  EXPECT_EQ(shown(), (std::vector<int>{2}));
  o->filter->setCurrentIndex(0);
  // "Using brick N": the boards with a cell that shows brick N, in any
  // palette.
  for (int slot = 1; slot <= 13; ++slot) {
    QTest::keyClick(o->filter, Qt::Key_End);
    for (int k = 13; k > slot; --k) QTest::keyClick(o->filter, Qt::Key_Up);
    ASSERT_EQ(o->filter->currentText(), QStringLiteral("Using brick %1").arg(slot));
    std::vector<int> want;
    for (int b = 0; b < 10; ++b)
      for (int cell = 0; cell < board_cells; ++cell) {
        const CellCode code = doc.board_at(b)->cell(cell);
        if (code != empty_cell && decode_cell(code).slot == slot) {
          want.push_back(b);
          break;
        }
      }
    EXPECT_EQ(shown(), want) << "brick " << slot;
  }
  // A click and a Shift+click among the copies select the copies between.
  o->filter->setCurrentIndex(0);
  QTest::keyClick(o->filter, Qt::Key_Down);
  ASSERT_EQ(shown(), (std::vector<int>{3, 7, 8}));
  click(0);
  click(2, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int>{3, 7, 8}));
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int>{3, 7}));
  EXPECT_EQ(doc.board_index(), 7);
  // Dragging does not reorder while a filter is on.
  mouse::press(viewport(), centre(0));
  mouse::move(viewport(), centre(2) + QPoint(40, 0), Qt::LeftButton);
  EXPECT_EQ(o->drop_gap(), -1);
  mouse::release(viewport(), centre(2) + QPoint(40, 0));
  EXPECT_EQ(doc.boards(), before);
  // Ctrl+A selects what is shown; Delete on them leaves no copy.
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int>{3, 7, 8}));
  ASSERT_EQ(delete_boards(doc), PackResult::done);
  EXPECT_EQ(doc.count(), 7);
  EXPECT_EQ(o->model->rowCount(), 0);
  // Nothing shown: Ctrl+A selects nothing that a Delete would reach.
  const std::vector<int> kept = selected();
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selected(), kept);
  doc.undo();
  EXPECT_EQ(doc.boards(), before);
  EXPECT_EQ(shown(), (std::vector<int>{3, 7, 8}));
  // Back to every board.
  o->filter->setCurrentIndex(1);
  QTest::keyClick(o->filter, Qt::Key_Up);
  EXPECT_EQ(o->model->rowCount(), 10);
}

// A board set file dropped on the overview is asked to be brought in; other
// files are not taken.
TEST_F(OverviewTest, AFileDroppedAsksForItsBoards) {
  show(boards_of(3), 0);
  QSignalSpy asked(o.get(), &Overview::importRequested);
  const auto drop = [this](const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at = centre(1);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &dropped);
    return dropped.isAccepted();
  };
  EXPECT_FALSE(drop({"/tmp/notes.txt"}));
  EXPECT_TRUE(drop({"/tmp/old pack.ZBD", "/tmp/notes.txt", "/tmp/b.pdb"}));
  ASSERT_EQ(asked.count(), 2);
  EXPECT_EQ(asked[0][0].toString(), "/tmp/old pack.ZBD");
  EXPECT_EQ(asked[1][0].toString(), "/tmp/b.pdb");
  EXPECT_TRUE(drop({"/tmp/c.bin"}));
  EXPECT_EQ(asked.count(), 3);
  EXPECT_EQ(doc.count(), 3);
}

}  // namespace
