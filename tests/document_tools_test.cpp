// The document's steps for the drawing tools: a changed board is one step
// named after its tool, a change of nothing is none, and Replace Bricks
// across the set is one step that undoes every board at once.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstring>
#include <vector>

#include "board/board_tools.h"
#include "document/board_document.h"
#include "tests/document_support.h"

namespace {

Board board_of(CellCode fill, std::uint8_t flags) {
  Board b;
  std::memset(&b, fill, sizeof b);
  b.bonus_flags = flags;
  return b;
}

}  // namespace

TEST(DocumentToolsTest, AChangedBoardIsOneNamedStepAndNoChangeIsNone) {
  Document doc;
  load_fresh(doc, {board_of(0xFF, 0x80), board_of(0xFF, 0x40)}, 0);
  Board after = *doc.current_board();
  after.cell(0) = 0x10;
  after.cell(107) = 0x11;
  after.bonus_flags = 0x01;  // the header bytes are no cells: they stay

  EXPECT_EQ(doc.change_board(1, *doc.current_board(), "Nothing"), 0);
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_FALSE(doc.modified());

  EXPECT_EQ(doc.change_board(1, after, "Line"), 2);
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), "Line");
  EXPECT_EQ(doc.board_index(), 1);
  EXPECT_EQ(doc.board_at(1)->cell(0), 0x10);
  EXPECT_EQ(doc.board_at(1)->bonus_flags, 0x40);
  EXPECT_TRUE(doc.modified());
  doc.go_to(0);
  doc.undo();
  EXPECT_EQ(doc.board_index(), 1);
  EXPECT_EQ(*doc.board_at(1), board_of(0xFF, 0x40));
  EXPECT_FALSE(doc.modified());
  doc.redo();
  EXPECT_EQ(doc.board_at(1)->cell(107), 0x11);
  EXPECT_EQ(doc.change_board(5, after, "No such board"), 0);
}

TEST(DocumentToolsTest, ReplaceAcrossTheSetIsOneStepTellingTheViewsOnce) {
  Document doc;
  std::vector<Board> boards;
  for (int i = 0; i < 5; ++i) boards.push_back(board_of(i % 2 ? 0x10 : 0xFF, 0x80));
  boards[4].cell(3) = 0x20;  // the same brick in palette 1
  load_fresh(doc, boards, 2);
  QSignalSpy told(&doc, &Document::boardsChanged);
  const auto table = replace_table(Brick{1, std::nullopt}, Brick{2, std::nullopt});

  // This board only: board 2 holds none.
  EXPECT_EQ(doc.change_codes(table, false, "Replace Bricks"), 0);
  EXPECT_EQ(doc.history().count(), 0);

  EXPECT_EQ(doc.change_codes(table, true, "Replace Bricks"), 2 * board_cells + 1);
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(told.count(), 1);
  EXPECT_EQ(doc.board_index(), 2);
  EXPECT_EQ(doc.board_at(1)->cell(50), 0x11);
  EXPECT_EQ(doc.board_at(4)->cell(3), 0x21);  // its palette kept
  EXPECT_EQ(doc.board_at(4)->cell(4), 0xFF);
  doc.undo();
  EXPECT_EQ(doc.boards(), boards);
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(told.count(), 2);
}
