// The clipboard watch on the offscreen platform: it tells a board from a
// block of cells, and a paste takes whichever the clipboard holds.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "files/board_block.h"
#include "clipboard/clipboard_watch.h"

namespace {

TEST(ClipboardWatchCells, SeesCellsAndABoardApartAndTakesThem) {
  ClipboardWatch watch;
  QSignalSpy changed(&watch, &ClipboardWatch::changed);
  const CellBlock cells{2, 3, {0x01, 0x02, 0x03, 0x04, 0xFF, 0x06}};

  copy_cells_to_clipboard(cells, {7, 9});
  EXPECT_GE(changed.count(), 1);
  EXPECT_TRUE(watch.holds_cells());
  EXPECT_FALSE(watch.holds_board());
  ClipboardWatch::Taken taken = watch.take();
  EXPECT_EQ(taken.cells, (ClipCells{cells, CellPos{7, 9}}));
  EXPECT_EQ(taken.block, std::nullopt);
  EXPECT_FALSE(taken.no_answer);

  // A block that fits on no board leaves the clipboard as it was.
  copy_cells_to_clipboard(CellBlock{10, 1, std::vector<CellCode>(10, 0x01)}, {0, 0});
  EXPECT_EQ(watch.take().cells, (ClipCells{cells, CellPos{7, 9}}));

  Board board{};
  ASSERT_TRUE(copy_board(&board));
  EXPECT_TRUE(watch.holds_board());
  EXPECT_FALSE(watch.holds_cells());
  taken = watch.take();
  EXPECT_EQ(taken.block, block_of_board(board));
  EXPECT_EQ(taken.cells, std::nullopt);

  // Text pasted from elsewhere: the cells without the place they came from.
  QGuiApplication::clipboard()->setText(cells_text(cells));
  EXPECT_TRUE(watch.holds_cells());
  EXPECT_EQ(watch.take().cells, (ClipCells{cells, std::nullopt}));
  QGuiApplication::clipboard()->setText("neither");
  EXPECT_FALSE(watch.holds_cells());
  EXPECT_FALSE(watch.holds_board());
}

}  // namespace
