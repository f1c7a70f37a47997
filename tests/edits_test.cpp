// The history of edits on its own, and the board clipboard's two forms.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "clipboard/board_clipboard.h"
#include "files/board_block.h"
#include "files/board_set_file.h"
#include "files/board_text.h"
#include "tests/file_support.h"

namespace {

// Drives a Document through its edits and compares the whole set, as bytes, before and after undo
// and redo, then checks the block, text and clipboard forms of a single board. The history tests
// share the fixture's document, which starts with three distinct boards and an empty history, and
// a stroke number that must come from begin_stroke() before a paint. The clipboard tests need no
// document: they build a BoardBlock with known bytes, turn it into text or mime data, and expect
// the same block back, or nothing when the input is malformed.
class HistoryTest : public ::testing::Test {
 protected:
  Document doc;
  unsigned stroke = 0;

  void SetUp() override {
    // Three boards that differ in every byte kind, the second current.
    std::vector<Board> boards;
    for (int k = 0; k < 3; ++k) {
      Board b = BoardSet().make_board();
      b.reserved = static_cast<std::uint8_t>(0x10 + k);
      b.bonus_flags = static_cast<std::uint8_t>(0x20 + k);
      // The cell's place differs as well as its value: board 1 holds 1 in cell 1 and 0x31 in its
      // last cell, so mixed-up boards cannot compare equal.
      b.cell(k) = static_cast<std::uint8_t>(k);
      b.cell(board_cells - 1) = static_cast<std::uint8_t>(0x30 + k);
      boards.push_back(b);
    }
    // Replacing the set makes its last board current and starts a new history, so the move to
    // board 1 has to come after it.
    doc.replace(boards);
    doc.go_to(1);
  }
  int position() { return doc.board_index(); }
  // Comparing the set as one string covers header bytes, cells and board order together.
  std::string bytes() { return set_bytes(doc.boards()); }
  // Paints as part of the stroke under way.
  void paint(int cell, std::uint8_t code) { doc.paint(cell, code, stroke); }
};

// One row of the edit table. `run` returns true when the edit did what the row expects, so rows
// for a refused move negate the result.
struct Edit {
  const char* name;
  std::function<bool()> run;
};

// Each edit that adds a step records the set before and after it; the undo loop then walks the
// first list backwards and the redo loop the second forwards.
TEST_F(HistoryTest, UndoAllGivesTheStartBackByteForByteAndRedoAllTheEnd) {
  BoardBlock pasted{};
  pasted.fill(0x42);
  const Edit edits_table[] = {
      {"insert", [&] { return doc.insert_board(); }},
      {"append", [&] { return doc.append_board(); }},
      {"paint stroke", [&] {
         // Cell 7 is painted twice in one stroke, so undo must bring back its value from before
         // the stroke, not 0x11, and redo must give 0x13.
         stroke = doc.begin_stroke();
         paint(7, 0x11);
         paint(8, 0x12);
         paint(7, 0x13);
         doc.end_stroke();
         return true;
       }},
      {"flags", [&] { return doc.set_bonus_flags(0x5A); }},
      {"move earlier", [&] { return doc.move_board_earlier(); }},
      {"move later", [&] { return doc.move_board_later(); }},
      {"paste", [&] { return doc.paste_board(pasted); }},
      {"delete in the middle", [&] { return doc.delete_board(); }},
      {"first board", [&] { return doc.go_to(0); }},
      {"delete the first", [&] { return doc.delete_board(); }},
      {"move the first earlier", [&] { return !doc.move_board_earlier(); }},
      {"last board", [&] { return doc.go_to(doc.count() - 1); }},
      {"move the last later", [&] { return !doc.move_board_later(); }},
      {"cut the last", [&] { return doc.cut_board(); }},
      {"insert at the front", [&] { return doc.go_to(0) && doc.insert_board(); }},
  };
  struct Step {
    std::string after;
    // Checked on redo only: the go_to() rows move the current board without a step, so undo need
    // not return to the position an edit started from.
    int position_after;
  };
  const std::string start = bytes();
  std::vector<std::string> before;
  std::vector<Step> steps;
  for (const Edit& e : edits_table) {
    const std::string was = bytes();
    const int steps_before = doc.history().count();
    ASSERT_TRUE(e.run()) << e.name;
    if (doc.history().count() == steps_before) continue;  // a move of the current board, or a refusal
    ASSERT_EQ(doc.history().count(), steps_before + 1) << e.name;
    before.push_back(was);
    steps.push_back({bytes(), position()});
  }
  // Of the 15 rows, two go_to() moves and two refused moves add no step, which leaves 11.
  ASSERT_EQ(doc.history().count(), 11);
  const std::string end = bytes();
  // The index is signed so that the loop can end at -1; an unsigned one would wrap round at zero.
  for (int i = static_cast<int>(steps.size()) - 1; i >= 0; --i) {
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(bytes(), before[static_cast<std::size_t>(i)]) << "undo of step " << i;
  }
  EXPECT_EQ(bytes(), start);
  EXPECT_FALSE(doc.undo());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(bytes(), steps[i].after) << "redo of step " << i;
    EXPECT_EQ(position(), steps[i].position_after) << "redo of step " << i;
  }
  EXPECT_EQ(bytes(), end);
  EXPECT_FALSE(doc.redo());
}

// The stroke is still open when another board is made current. Undo must count it as a step all
// the same, and both undo and redo must return to board 0, where the change was made.
TEST_F(HistoryTest, UndoMakesTheChangedBoardCurrent) {
  doc.go_to(0);
  doc.current_board()->cell(3) = 0x99;  // not an edit of the history
  stroke = doc.begin_stroke();
  paint(4, 0x14);
  doc.go_to(2);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(doc.current_board()->cell(4), 0xFF);
  EXPECT_EQ(doc.current_board()->cell(3), 0x99);
  doc.go_to(1);
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(doc.current_board()->cell(4), 0x14);
}

// A set is not left empty by a delete: a blank board takes the place of the only one and keeps its
// bonus flags, here 0x21. Undo must therefore swap the old board back in, not add a second one.
TEST_F(HistoryTest, DeletingTheOnlyBoardAndUndoingIt) {
  Board only = BoardSet().make_board();
  only.reserved = 0x12;
  only.bonus_flags = 0x21;
  only.cell(5) = 0x10;
  doc.replace({only});
  const std::string start = bytes();
  ASSERT_TRUE(doc.delete_board());
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.current_board()->cell(5), 0xFF);
  EXPECT_EQ(doc.current_board()->bonus_flags, 0x21);
  const std::string blank = bytes();
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(bytes(), start);
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(bytes(), blank);
}

TEST_F(HistoryTest, AFailedInsertAddsNoStepAndKeepsTheRedoSteps) {
  ASSERT_TRUE(doc.append_board());
  ASSERT_TRUE(doc.undo());
  const std::string was = bytes();
  // With a limit of 0 the three edits below fail; -1 lifts it again. A step pushed by a failed
  // edit would discard the undone append, and canRedo() would then be false.
  doc.set_alloc_limit(0);
  EXPECT_FALSE(doc.insert_board());
  EXPECT_FALSE(doc.append_board());
  BoardBlock block{};
  EXPECT_FALSE(doc.paste_board(block));
  doc.set_alloc_limit(-1);
  EXPECT_EQ(bytes(), was);
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_TRUE(doc.history().canRedo());
}

TEST_F(HistoryTest, EditsOfAnEmptySetUndoBackToEmpty) {
  doc.replace({});
  ASSERT_TRUE(doc.insert_board());
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.current_board(), nullptr);
  BoardBlock block{};
  block.fill(7);
  // Pasting here discards the undone insert, so the redo at the end must bring the pasted block
  // and not a blank board.
  ASSERT_TRUE(doc.paste_board(block));
  EXPECT_EQ(doc.count(), 1);
  EXPECT_EQ(block_of_board(*doc.current_board()), block);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.current_board(), nullptr);
  EXPECT_TRUE(doc.redo());
  EXPECT_EQ(block_of_board(*doc.current_board()), block);
}

TEST_F(HistoryTest, TheBoundDropsTheOldestSteps) {
  const int extra = 5;
  // Consecutive values differ, even after the cast to a byte, so each call is a real change. Steps
  // 1 to 5 fall out of the history; undoing step 6, the oldest one kept, gives back flags of 5.
  for (int i = 1; i <= Document::history_limit + extra; ++i)
    ASSERT_TRUE(doc.set_bonus_flags(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(doc.history().count(), Document::history_limit);
  while (doc.undo()) {
  }
  // The first steps are gone: their flags stay.
  EXPECT_EQ(doc.current_board()->bonus_flags, extra);
}

TEST_F(HistoryTest, TheModifiedMarkFollowsTheCleanState) {
  ASSERT_TRUE(doc.append_board());
  EXPECT_TRUE(doc.modified());
  ASSERT_TRUE(doc.undo());
  EXPECT_FALSE(doc.modified());
  ASSERT_TRUE(doc.redo());
  EXPECT_TRUE(doc.modified());
  // A save clears the mark; the state then is the clean one.
  doc.set_document("/b/castle.zbd");
  // The same undo led to the clean state before the save. Now the clean state lies one step ahead,
  // so undo leaves it and redo reaches it.
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(doc.modified());
  ASSERT_TRUE(doc.redo());
  EXPECT_FALSE(doc.modified());
  // A replaced set starts a new history.
  doc.new_blank();
  EXPECT_EQ(doc.history().count(), 0);
}

TEST_F(HistoryTest, AStrokeThatPutsEveryCellBackAddsNoStep) {
  stroke = doc.begin_stroke();
  // Cell 9 of board 1 starts as 0xFF, since SetUp() writes only cells 1 and the last there; the
  // second paint restores it.
  paint(9, 0x11);
  paint(9, 0xFF);
  doc.end_stroke();
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_FALSE(doc.modified());
}

// --- the clipboard's forms ---------------------------------------------------

TEST(BoardBlock, IsTheBoardsBlockInTheFile) {
  std::vector<Board> boards(1);
  Board* const current_board = &boards[0];
  current_board->reserved = 0x12;
  current_board->bonus_flags = 0x34;
  // Every cell holds its own number, so a cell put in the wrong place shows up by its value.
  for (int i = 0; i < board_cells; ++i) current_board->cell(i) = static_cast<std::uint8_t>(i);
  const BoardBlock block = block_of_board(*current_board);
  // The first board's block starts after the two bytes that open the file.
  EXPECT_EQ(set_bytes(boards).substr(2), std::string(block.begin(), block.end()));
  // Cells are numbered down the columns but the block runs along the rows. After the two header
  // bytes, the second cell of row 0 is thus cell number board_rows.
  EXPECT_EQ(block[2 + 1], board_rows);  // row 0, column 1
  Board b{};
  fill_board_from_block(b, block);
  EXPECT_EQ(b.reserved, 0x12);
  EXPECT_EQ(b.bonus_flags, 0x34);
  EXPECT_TRUE(std::equal(std::begin(b.rows), std::end(b.rows), std::begin(current_board->rows)));
}

BoardBlock sample_block() {
  BoardBlock b{};
  // The values wrap at 256 but do not repeat within a block, because 7 is odd: 03, 0A, 11, 18 and
  // so on. Swapped bytes are therefore noticed.
  for (int i = 0; i < board_block_bytes; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(BoardClipboard, TextFormHasOneLinePerRowAndReadsBack) {
  const BoardBlock b = sample_block();
  const QString text = board_text(b);
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  // One line for the two header bytes and one for each of the 12 rows of 9 cells.
  ASSERT_EQ(lines.size(), 13);
  EXPECT_EQ(lines[0], "zelmor-board 03 0A");
  EXPECT_EQ(lines[1], "11 18 1F 26 2D 34 3B 42 49");
  EXPECT_EQ(board_from_text(text), b);
  // As a text editor may leave it: other line ends, case and spacing.
  QString edited = text.toLower();
  edited.replace("\n", "\r\n  ");
  EXPECT_EQ(board_from_text(edited + "\r\n"), b);
}

TEST(BoardClipboard, TextThatIsNotABoardIsRefused) {
  // The byte 0A occurs once in this text, so each replacement of it below spoils a single byte.
  // The cases work on copies because replace() changes the string in place.
  const QString good = board_text(sample_block());
  const QString cases[] = {
      "",
      "hello",
      QString(good).replace("zelmor-board", "zelmor-boards"),
      good + " FF",
      QString(good).left(good.size() - 4),
      QString(good).replace("0A", "0G"),
      QString(good).replace("0A", "A"),
      QString(good).replace("0A", "00A"),
      // Two hex digits and nothing else make a byte.
      QString(good).replace("0A", "+B"),
      QString(good).replace("0A", "-1"),
      QString(good).replace("0A", " B"),
      QString(good).replace("zelmor-board 03 0A", "zelmor-board 03 0x"),
  };
  for (const QString& c : cases) EXPECT_EQ(board_from_text(c), std::nullopt) << c.toStdString();
}

// The text form of a whole set (zelm-tool text) holds each board's
// clipboard text, so a board copied out of it pastes into the editor.
TEST(BoardClipboard, ABoardCopiedFromTheTextOfASetPastes) {
  // Differs from the sample in one cell, so taking the wrong board out of the set's text would
  // fail the comparison.
  BoardBlock other = sample_block();
  other[5] = 0xFF;
  std::string set_text;
  append_board_set_text({other, sample_block()}, set_text);
  const QString text = QString::fromStdString(set_text);
  // Boards are numbered from 0 in the text, so "board 1 " heads the second one. The inner search
  // finds that heading, the outer one the board's own text after it.
  const QString copied = text.mid(text.indexOf("zelmor-board ", text.indexOf("board 1 ")), board_text(sample_block()).size());
  EXPECT_EQ(copied, board_text(sample_block()));
  EXPECT_EQ(board_from_text(copied), sample_block());
}

TEST(BoardClipboard, ThePrivateFormComesFirstAndBothGoOnTheClipboard) {
  const BoardBlock b = sample_block();
  std::unique_ptr<QMimeData> data(board_mime_data(b));
  EXPECT_EQ(data->data(board_mime_type).size(), board_block_bytes);
  EXPECT_EQ(board_from_mime(data.get()), b);
  // Broken text does no harm while the private form is whole, as that one is read first.
  data->setText("zelmor-board broken");
  EXPECT_EQ(board_from_mime(data.get()), b);
  data->setData(board_mime_type, QByteArray(3, 'x'));  // cut short: the text form then
  EXPECT_EQ(board_from_mime(data.get()), std::nullopt);
  data->setText(board_text(b));
  EXPECT_EQ(board_from_mime(data.get()), b);

  Board board{};
  fill_board_from_block(board, b);
  ASSERT_TRUE(copy_board(&board));
  EXPECT_EQ(board_on_clipboard(), b);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), board_text(b));
  // Setting plain text replaces everything on the clipboard, the private form included, so no
  // board is left to find.
  QGuiApplication::clipboard()->setText("not a board");
  EXPECT_EQ(board_on_clipboard(), std::nullopt);
  EXPECT_FALSE(copy_board(nullptr));
}

}  // namespace
