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
#include "document/document.h"
#include "edits/board_clipboard.h"
#include "edits/history.h"
#include "edits/paint_stroke.h"
#include "files/board_block.h"
#include "files/board_set_file.h"
#include "files/board_text.h"
#include "platform/scripted_platform.h"
#include "tests/file_support.h"

namespace {

class HistoryTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend script;
  std::unique_ptr<platform::ScriptedBackend::Scope> scope = std::make_unique<platform::ScriptedBackend::Scope>(script);

  void SetUp() override {
    free_boards();
    reset_document();
    // Three boards that differ in every byte kind, the second current.
    for (int k = 0; k < 3; ++k) {
      append_board();
      current_board->reserved = static_cast<std::uint8_t>(0x10 + k);
      current_board->bonus_flags = static_cast<std::uint8_t>(0x20 + k);
      current_board->cell(k) = static_cast<std::uint8_t>(k);
      current_board->cell(board_cells - 1) = static_cast<std::uint8_t>(0x30 + k);
    }
    current_board = current_board->prev;
    edits::clear_history();
  }
  void TearDown() override {
    set_board_alloc_limit(-1);
    free_boards();
    edits::clear_history();
    reset_document();
  }
  int position() { return board_index(current_board); }
};

struct Edit {
  const char* name;
  std::function<bool()> run;
};

void paint(int cell, std::uint8_t code) {
  edits::begin_stroke();
  current_board->cell(cell) = code;
}

TEST_F(HistoryTest, UndoAllGivesTheStartBackByteForByteAndRedoAllTheEnd) {
  BoardBlock pasted{};
  pasted.fill(0x42);
  const Edit edits_table[] = {
      {"insert", [] { return edits::insert(); }},
      {"append", [] { return edits::append(); }},
      {"paint stroke", [] {
         paint(7, 0x11);
         paint(8, 0x12);
         paint(7, 0x13);
         edits::end_stroke();
         return true;
       }},
      {"flags", [] { return edits::set_flags(0x5A); }},
      {"move earlier", [] { return edits::move_earlier(); }},
      {"move later", [] { return edits::move_later(); }},
      {"paste", [&pasted] { return edits::paste(pasted); }},
      {"delete in the middle", [] { return edits::remove(); }},
      {"first board", [] {
         current_board = first_board();
         return true;
       }},
      {"delete the first", [] { return edits::remove(); }},
      {"move the first earlier", [] { return !edits::move_earlier(); }},
      {"last board", [] {
         while (current_board->next) current_board = current_board->next;
         return true;
       }},
      {"move the last later", [] { return !edits::move_later(); }},
      {"cut the last", [] { return edits::cut(); }},
      {"insert at the front", [] {
         current_board = first_board();
         return edits::insert();
       }},
  };
  struct Step {
    std::string after;
    int position_after;
  };
  const std::string start = set_bytes();
  std::vector<std::string> before;
  std::vector<int> changed;  // the position of the board each step changed
  std::vector<Step> steps;
  for (const Edit& e : edits_table) {
    const std::string was = set_bytes();
    const int steps_before = edits::history().count();
    ASSERT_TRUE(e.run()) << e.name;
    if (edits::history().count() == steps_before) continue;  // a move of the current board, or a refusal
    ASSERT_EQ(edits::history().count(), steps_before + 1) << e.name;
    before.push_back(was);
    steps.push_back({set_bytes(), position()});
  }
  ASSERT_EQ(edits::history().count(), 11);
  const std::string end = set_bytes();
  for (int i = static_cast<int>(steps.size()) - 1; i >= 0; --i) {
    ASSERT_TRUE(edits::undo());
    EXPECT_EQ(set_bytes(), before[static_cast<std::size_t>(i)]) << "undo of step " << i;
  }
  EXPECT_EQ(set_bytes(), start);
  EXPECT_FALSE(edits::undo());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(edits::redo());
    EXPECT_EQ(set_bytes(), steps[i].after) << "redo of step " << i;
    EXPECT_EQ(position(), steps[i].position_after) << "redo of step " << i;
  }
  EXPECT_EQ(set_bytes(), end);
  EXPECT_FALSE(edits::redo());
}

TEST_F(HistoryTest, UndoMakesTheChangedBoardCurrent) {
  current_board = first_board();
  current_board->cell(3) = 0x99;  // not an edit of the history
  edits::begin_stroke();
  current_board->cell(4) = 0x14;
  edits::end_stroke();
  current_board = current_board->next->next;
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(current_board->cell(4), 0xFF);
  EXPECT_EQ(current_board->cell(3), 0x99);
  current_board = current_board->next;
  ASSERT_TRUE(edits::redo());
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(current_board->cell(4), 0x14);
}

TEST_F(HistoryTest, DeletingTheOnlyBoardAndUndoingIt) {
  free_boards();
  append_board();
  current_board->reserved = 0x12;
  current_board->bonus_flags = 0x21;
  current_board->cell(5) = 0x10;
  edits::clear_history();
  const std::string start = set_bytes();
  ASSERT_TRUE(edits::remove());
  ASSERT_EQ(board_index(nullptr), 1);
  EXPECT_EQ(current_board->cell(5), 0xFF);
  EXPECT_EQ(current_board->bonus_flags, 0x21);
  const std::string blank = set_bytes();
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(set_bytes(), start);
  ASSERT_TRUE(edits::redo());
  EXPECT_EQ(set_bytes(), blank);
}

TEST_F(HistoryTest, AFailedInsertAddsNoStepAndKeepsTheRedoSteps) {
  ASSERT_TRUE(edits::append());
  ASSERT_TRUE(edits::undo());
  const std::string was = set_bytes();
  set_board_alloc_limit(0);
  EXPECT_FALSE(edits::insert());
  EXPECT_FALSE(edits::append());
  BoardBlock block{};
  EXPECT_FALSE(edits::paste(block));
  set_board_alloc_limit(-1);
  EXPECT_EQ(set_bytes(), was);
  EXPECT_EQ(edits::history().count(), 1);
  EXPECT_TRUE(edits::history().canRedo());
  EXPECT_EQ(script.errors.size(), 3u);
}

TEST_F(HistoryTest, EditsOfAnEmptySetUndoBackToEmpty) {
  free_boards();
  edits::clear_history();
  ASSERT_TRUE(edits::insert());
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(current_board, nullptr);
  BoardBlock block{};
  block.fill(7);
  ASSERT_TRUE(edits::paste(block));
  EXPECT_EQ(board_index(nullptr), 1);
  EXPECT_EQ(block_of_board(*current_board), block);
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(current_board, nullptr);
  EXPECT_TRUE(edits::redo());
  EXPECT_EQ(block_of_board(*current_board), block);
}

TEST_F(HistoryTest, TheBoundDropsTheOldestSteps) {
  const int extra = 5;
  for (int i = 1; i <= edits::history_limit + extra; ++i) ASSERT_TRUE(edits::set_flags(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(edits::history().count(), edits::history_limit);
  while (edits::undo()) {
  }
  // The first steps are gone: their flags stay.
  EXPECT_EQ(current_board->bonus_flags, extra);
}

TEST_F(HistoryTest, TheModifiedMarkFollowsTheCleanState) {
  ASSERT_TRUE(edits::append());
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(script.current_title, "Zelm-Ed *");
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(script.current_title, "Zelm-Ed");
  ASSERT_TRUE(edits::redo());
  EXPECT_EQ(modified, 1);
  // A save clears the mark; the state then is the clean one.
  clear_modified();
  edits::follow_document();
  ASSERT_TRUE(edits::undo());
  EXPECT_EQ(modified, 1);
  ASSERT_TRUE(edits::redo());
  EXPECT_EQ(modified, 0);
  // A replaced set starts a new history.
  free_boards();
  append_board();
  edits::follow_document();
  EXPECT_EQ(edits::history().count(), 0);
}

TEST_F(HistoryTest, AStrokeThatPutsEveryCellBackAddsNoStep) {
  paint(9, 0x11);
  paint(9, 0xFF);
  edits::end_stroke();
  EXPECT_EQ(edits::history().count(), 0);
  edits::end_stroke();  // none open
  EXPECT_FALSE(edits::stroke_open());
}

// --- the clipboard's forms ---------------------------------------------------

TEST(BoardBlock, IsTheBoardsBlockInTheFile) {
  free_boards();
  append_board();
  current_board->reserved = 0x12;
  current_board->bonus_flags = 0x34;
  for (int i = 0; i < board_cells; ++i) current_board->cell(i) = static_cast<std::uint8_t>(i);
  const BoardBlock block = block_of_board(*current_board);
  EXPECT_EQ(set_bytes().substr(2), std::string(block.begin(), block.end()));
  EXPECT_EQ(block[2 + 1], board_rows);  // row 0, column 1
  Board b{};
  fill_board_from_block(b, block);
  EXPECT_EQ(b.reserved, 0x12);
  EXPECT_EQ(b.bonus_flags, 0x34);
  EXPECT_TRUE(std::equal(std::begin(b.rows), std::end(b.rows), std::begin(current_board->rows)));
  free_boards();
}

BoardBlock sample_block() {
  BoardBlock b{};
  for (int i = 0; i < board_block_bytes; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(BoardClipboard, TextFormHasOneLinePerRowAndReadsBack) {
  const BoardBlock b = sample_block();
  const QString text = board_text(b);
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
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
  BoardBlock other = sample_block();
  other[5] = 0xFF;
  std::string set_text;
  append_board_set_text({other, sample_block()}, set_text);
  const QString text = QString::fromStdString(set_text);
  const QString copied = text.mid(text.indexOf("zelmor-board ", text.indexOf("board 1 ")), board_text(sample_block()).size());
  EXPECT_EQ(copied, board_text(sample_block()));
  EXPECT_EQ(board_from_text(copied), sample_block());
}

TEST(BoardClipboard, ThePrivateFormComesFirstAndBothGoOnTheClipboard) {
  const BoardBlock b = sample_block();
  std::unique_ptr<QMimeData> data(board_mime_data(b));
  EXPECT_EQ(data->data(board_mime_type).size(), board_block_bytes);
  EXPECT_EQ(board_from_mime(data.get()), b);
  data->setText("zelmor-board broken");
  EXPECT_EQ(board_from_mime(data.get()), b);
  data->setData(board_mime_type, QByteArray(3, 'x'));  // cut short: the text form then
  EXPECT_EQ(board_from_mime(data.get()), std::nullopt);
  data->setText(board_text(b));
  EXPECT_EQ(board_from_mime(data.get()), b);

  free_boards();
  append_board();
  fill_board_from_block(*current_board, b);
  ASSERT_TRUE(copy_board());
  EXPECT_EQ(board_on_clipboard(), b);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), board_text(b));
  QGuiApplication::clipboard()->setText("not a board");
  EXPECT_EQ(board_on_clipboard(), std::nullopt);
  free_boards();
  EXPECT_FALSE(copy_board());
}

}  // namespace
