// Several boards at once on the real main window: the Edit menu's Cut, Copy
// and Paste and the Board menu's Delete, Duplicate and moves on the boards
// selected in the overview, and the clipboard's two forms of several boards.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/document_support.h"
#include "tests/main_window_fixture.h"

#include "board/board_set.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/boards_clipboard.h"
#include "document/board_document.h"
#include "files/board_blocks.h"
#include "files/board_text.h"
#include "window/commands.h"

namespace {

// A set of `n` boards told apart by their first cell, with flags, a
// reserved byte and a brick of their own, so that a text that lost any
// byte reads back different.
std::vector<Board> pack_of(int n) {
  // Board i starts with i in its first cell, which order() later reads back as a digit.
  std::vector<Board> boards = numbered_boards(n);
  for (int i = 0; i < n; ++i) {
    Board& b = boards[static_cast<std::size_t>(i)];
    // The product wraps at a byte: board 4 gets 28, while board 37 gets 259 - 256 = 3. The
    // reserved byte below stays within 0xF0 to 0xFF, and the last cell within 0 to 12.
    b.bonus_flags = static_cast<std::uint8_t>(i * 7);
    b.reserved = static_cast<std::uint8_t>(0xF0 + i % 16);
    b.cell(board_cells - 1) = static_cast<std::uint8_t>(i % 13);
  }
  return boards;
}

// Keeps the order of the boards given, so the tests can build the expected clipboard content
// without going through the selection or the window.
BoardBlocks blocks_of(const std::vector<Board>& boards) {
  BoardBlocks blocks;
  for (const Board& b : boards) blocks.push_back(block_of_board(b));
  return blocks;
}

std::string text_of(const BoardBlocks& blocks, TextForm form) {
  std::string text;
  // The call appends to its argument, so the text has to start out empty.
  append_board_set_text(blocks, text, form);
  return text;
}

class PacksTest : public MainWindowFixture {
 protected:
  void load(std::vector<Board> boards, int current) { load_fresh(doc(), std::move(boards), current); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), k, mods); }
  // Boards 1, 3 and 4 of eight selected, board 4 current.
  void select_three() {
    // Loading comes first because the selection belongs to the loaded document. select_one(1) then
    // drops the selection of board 0, and the two toggles add to it; the last one toggled becomes
    // the current board.
    load(pack_of(8), 0);
    doc().board_selection().select_one(1);
    doc().board_selection().toggle(3);
    doc().board_selection().toggle(4);
  }
  // The boards' first cells in set order, e.g. "0134".
  std::string order() {
    // One character a board works only while the first cells are 0 to 9, so the sets compared this
    // way come from pack_of(8). Pasted or duplicated boards show up as repeated digits.
    std::string s;
    for (const Board& b : doc().boards()) s += static_cast<char>('0' + b.cell(0));
    return s;
  }
  void put_text(const std::string& text) {
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(data);
  }
};

// Carries boards 1, 3 and 4 through the real clipboard: first both forms are compared with blocks
// built apart from the window, then the paste is checked by order, selection and undo.
TEST_F(PacksTest, CopyPutsTheSelectedBoardsInBothFormsAndPasteBringsThemBackAfterTheCurrentOne) {
  select_three();
  const std::vector<Board> all = pack_of(8);
  const BoardBlocks chosen = blocks_of({all[1], all[3], all[4]});
  EXPECT_EQ(w->action(IDM_COPY)->text().toStdString(), "&Copy Boards");
  EXPECT_EQ(w->action(IDM_CUT)->text().toStdString(), "Cu&t Boards");
  key(Qt::Key_C, Qt::ControlModifier);
  // The pointer belongs to the clipboard, so it is read before anything else is put there.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  // The private form: the count, high byte first, then each board's bytes.
  const QByteArray own = data->data(QString::fromLatin1(boards_mime_type));
  EXPECT_EQ(own.toStdString(), board_set_bytes(chosen));
  // The explicit length 2 is needed because the first byte is zero, which would otherwise end the
  // string at once and compare with an empty one.
  EXPECT_EQ(own.toStdString().substr(0, 2), std::string("\x00\x03", 2));
  EXPECT_EQ(data->text().toStdString(), text_of(chosen, TextForm::boards));
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(w->action(IDM_PASTE)->text().toStdString(), "&Paste Boards");

  // Moves away from the copied boards, so that the paste has to go by the current board: 0123456,
  // then the copies 134, then 7.
  doc().go_to(6);
  const std::string before = saved_bytes();
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(order(), "01234561347");
  // The pasted boards are selected, the first of them current.
  EXPECT_EQ(doc().board_index(), 7);
  EXPECT_EQ(doc().board_selection().indices(), (std::vector<int>{7, 8, 9}));
  // A single undo has to take out the three pasted boards together and give back the exact bytes.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(saved_bytes(), before);
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(PacksTest, TextOfSeveralBoardsPastesAndTextThatIsNotWholePastesNothing) {
  // The order 2, 0, 4 is deliberately not ascending, so a paste that sorted the boards instead of
  // keeping the text's order would fail.
  const std::vector<Board> three = {pack_of(5)[2], pack_of(5)[0], pack_of(5)[4]};
  const BoardBlocks blocks = blocks_of(three);
  const struct {
    const char* name;
    std::string text;
    std::vector<Board> pasted;  // none: nothing pasted, the status bar says why
    // Compared only when `pasted` is empty; the cases that do paste leave it blank.
    const char* message;
  } cases[] = {
      {"as zelm-tool text prints it", text_of(blocks, TextForm::boards), three, ""},
      {"one line a board", text_of(blocks, TextForm::one_line), three, ""},
      {"written by hand: a byte-order mark, a comment, tabs, lower case",
       "\xEF\xBB\xBF# two from the old pack\nzelmor-boards\t2\nflags 00 reserved fe " + std::string(107, ' ') +
           [] {
             std::string cells;
             // Writes the first cell as 0a and the others as ff, matching the board expected
             // below.
             for (int i = 0; i < board_cells; ++i) cells += i == 0 ? "0a " : "ff ";
             // The second board comes from a one-board text without its heading: "zelmor-boards 1"
             // and its line break are 16 characters. The handwritten heading already counts both
             // boards.
             return cells;
           }() + "\n" + text_of(blocks_of({three[1]}), TextForm::one_line).substr(16),
       {[] {
          // The board the handwritten line spells out: flags 00, reserved fe, first cell 0a, every
          // other cell ff.
          Board b{};
          b.reserved = 0xFE;
          b.bonus_flags = 0;
          for (int i = 0; i < board_cells; ++i) b.rows[i] = 0xFF;
          b.rows[0] = 0x0A;
          return b;
        }(),
        three[1]},
       ""},
      {"one board of a set's text", text_of(blocks_of({three[2]}), TextForm::boards), {three[2]}, ""},
      {"a board short of its count", text_of(blocks, TextForm::one_line).replace(0, 15, "zelmor-boards 4"), {},
       msg_paste_boards_damaged},
      {"a cell missing", text_of(blocks, TextForm::one_line).substr(0, text_of(blocks, TextForm::one_line).size() - 4),
       {}, msg_paste_boards_damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh two-board set with board 0 current, so an earlier paste cannot
    // leak into the next case.
    load(pack_of(2), 0);
    put_text(c.text);
    key(Qt::Key_V, Qt::ControlModifier);
    std::vector<Board> expected = pack_of(2);
    // Pasted boards belong right after board 0, hence begin() + 1. When nothing is to be pasted
    // the range is empty, and the same comparison proves the set unchanged.
    expected.insert(expected.begin() + 1, c.pasted.begin(), c.pasted.end());
    EXPECT_EQ(doc().boards(), expected);
    if (c.pasted.empty()) {
      EXPECT_EQ(w->statusBar()->currentMessage().toStdString(), c.message);
      EXPECT_FALSE(doc().modified());
    }
  }
  // The private form cut short is not taken; the text beside it is, as for
  // one board; alone it pastes nothing.
  for (const bool with_text : {true, false}) {
    SCOPED_TRACE(with_text);
    load(pack_of(2), 0);
    auto* data = new QMimeData;
    // Dropping the last byte leaves a count of 3 in front of fewer bytes than three boards take.
    data->setData(QString::fromLatin1(boards_mime_type), QByteArray::fromStdString(board_set_bytes(blocks)).chopped(1));
    if (with_text) data->setText(QString::fromStdString(text_of(blocks, TextForm::boards)));
    QGuiApplication::clipboard()->setMimeData(data);
    key(Qt::Key_V, Qt::ControlModifier);
    // Two loaded boards plus the three from the text make 5; with no text to fall back on the set
    // stays at 2.
    EXPECT_EQ(doc().count(), with_text ? 5 : 2);
    if (!with_text) {
      EXPECT_EQ(w->statusBar()->currentMessage().toStdString(), msg_paste_boards_damaged);
    }
  }
  // Damaged clipboard content is reported in the status bar alone, not through an error prompt.
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(PacksTest, TheBoardMenusStepsTakeEverySelectedBoardAsOneStep) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The first cells after the step, starting from 01234567 with 1, 3 and 4 selected. Moving
    // earlier, 1 passes 0 and the pair 3, 4 passes 2, giving 10342567; moving later, 1 passes 2
    // and the pair passes 5, giving 02153467.
    const char* order;
    // Positions after the step, not board numbers. After a delete or cut, position 1 is selected,
    // where board 2 has moved up into the first gap.
    std::vector<int> selected;
  } cases[] = {
      {"F3 deletes them", Qt::Key_F3, Qt::NoModifier, "02567", {1}},
      {"Ctrl+X cuts them", Qt::Key_X, Qt::ControlModifier, "02567", {1}},
      {"Ctrl+D duplicates them after the last", Qt::Key_D, Qt::ControlModifier, "01234134567", {5, 6, 7}},
      {"Alt+Left moves each a place earlier", Qt::Key_Left, Qt::AltModifier, "10342567", {0, 2, 3}},
      {"Alt+Right moves each a place later", Qt::Key_Right, Qt::AltModifier, "02153467", {2, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    select_three();
    const std::string before = saved_bytes();
    key(c.key, c.mods);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(doc().board_selection().indices(), c.selected);
    EXPECT_TRUE(doc().modified());
    // One undo must restore more than the bytes: the three boards are selected again and board 4
    // is current, as before the step.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(saved_bytes(), before);
    EXPECT_EQ(doc().board_selection().indices(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(doc().board_index(), 4);
  }
  // Boards packed against an end do not move that way: the item is greyed.
  load(pack_of(8), 0);
  // Boards 0 and 1 have no place before them but six boards after them, so only the later move is
  // possible. With the whole set selected neither direction has room.
  doc().board_selection().select_one(0);
  doc().board_selection().toggle(1);
  EXPECT_FALSE(w->action(IDM_MOVE_EARLIER)->isEnabled());
  EXPECT_TRUE(w->action(IDM_MOVE_LATER)->isEnabled());
  doc().board_selection().select_all();
  EXPECT_FALSE(w->action(IDM_MOVE_EARLIER)->isEnabled());
  EXPECT_FALSE(w->action(IDM_MOVE_LATER)->isEnabled());
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(PacksTest, WithOneBoardSelectedTheItemsKeepTheirTextsAndTheBoardClipboard) {
  // Loading selects just the current board, so no selection call is needed here.
  load(pack_of(3), 1);
  EXPECT_EQ(w->action(IDM_COPY)->text().toStdString(), "&Copy Board");
  EXPECT_EQ(w->action(IDM_CUT)->text().toStdString(), "Cu&t Board");
  key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // A single board travels in the one-board format, without the format for several boards beside
  // it.
  EXPECT_FALSE(data->hasFormat(QString::fromLatin1(boards_mime_type)));
  EXPECT_EQ(data->data(QString::fromLatin1(board_mime_type)).size(), static_cast<int>(board_block_bytes));
  EXPECT_EQ(w->action(IDM_PASTE)->text().toStdString(), "&Paste Board");
}

TEST_F(PacksTest, BoardsBeyondWhatAFileHoldsAreRefusedWholeWithTheLimitsMessage) {
  // Leaves room for exactly two more boards, so adding three goes over the limit by one.
  load(std::vector<Board>(max_file_boards - 2, pack_of(1)[0]), 0);
  const std::string before = saved_bytes();
  const BoardBlocks three = blocks_of(pack_of(3));
  // Fills the clipboard directly, which leaves the loaded set and its selection alone.
  copy_boards(three);
  key(Qt::Key_V, Qt::ControlModifier);
  doc().board_selection().select(std::vector<int>{0, 1, 2}, 0);
  key(Qt::Key_D, Qt::ControlModifier);
  // One message comes from the paste and one from the duplicate. The bytes below show that neither
  // added the two boards that would still have fitted.
  EXPECT_EQ(script.errors, (std::vector<std::string>{msg_board_limit, msg_board_limit}));
  EXPECT_EQ(saved_bytes(), before);
  EXPECT_FALSE(doc().modified());
  // Two fit.
  copy_boards(blocks_of(pack_of(2)));
  key(Qt::Key_V, Qt::ControlModifier);
  // The limit itself is allowed: max_file_boards - 2 + 2 boards is a full set, not one too many.
  EXPECT_EQ(doc().count(), max_file_boards);
}

}  // namespace
