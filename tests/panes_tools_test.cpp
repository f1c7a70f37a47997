// The drawing tools on a real board pane, with real mouse events: what each
// tool, under each mirror, paints; that each use is one step of the history
// and undoes to the board it started from; the preview and its cancelling;
// the selected block moved, copied, emptied and pasted; pick.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "board/board_tools.h"
#include "board/cell_codes.h"
#include "document/board_document.h"
#include "panes/board_pane.h"
#include "pane_tools/tool_box.h"
#include "pane_tools/tool_registry.h"
#include "drawing/brick_images.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "tests/board_pane_fixture.h"

namespace {

constexpr CellCode wall = 0x04;   // a colourless brick (entry 9)
constexpr CellCode left = 0x10;   // entry 1 in palette 0: the left button's brick

// A blank board with a wall down column 3: fills stop at it.
Board walled_board() {
  Board b{};
  b.reserved = 0xFF;
  b.bonus_flags = 0x80;
  for (auto& c : b.rows) c = empty_cell;
  for (int y = 0; y < board_rows; ++y) b.cell(cell_number({3, y})) = wall;
  return b;
}

std::vector<CellPos> columns(int from, int to) {
  std::vector<CellPos> cells;
  for (int x = from; x <= to; ++x)
    for (int y = 0; y < board_rows; ++y) cells.push_back({x, y});
  return cells;
}

struct ToolsPaneTest : BoardPaneFixture {
  Board start;

  void SetUp() override {
    BoardPaneFixture::SetUp();
    use_board(walled_board());
  }

  void use_board(const Board& b) {
    start = b;
    doc.replace({b});
    doc.set_document("");
  }

  // The cells that differ from the start board.
  std::set<std::pair<int, int>> changed() const {
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < board_columns; ++x)
      for (int y = 0; y < board_rows; ++y)
        if (doc.current_board()->cell(cell_number({x, y})) != start.cell(cell_number({x, y}))) cells.insert({x, y});
    return cells;
  }
  CellCode code(CellPos c) const { return doc.current_board()->cell(cell_number(c)); }
  // The board the pane shows: a preview while there is one.
  Board shown() const { return tools.shown_board().value_or(*doc.current_board()); }
  void use_tool(const char* name) {
    const int index = tool_index(QString::fromLatin1(name));
    ASSERT_GE(index, 0) << name;
    selections.set_tool(index);
  }
};

}  // namespace

TEST_F(ToolsPaneTest, EachToolPaintsItsCellsAndTheirMirrorImagesAsOneStep) {
  struct Case {
    const char* what;
    const char* tool;  // its name
    Mirror mirror;
    CellPos press, release;
    Qt::KeyboardModifiers mods;
    std::vector<CellPos> painted;  // every cell that now holds the left brick
  };
  const std::vector<CellPos> all_but_wall = [] {
    auto cells = columns(0, 2);
    auto right = columns(4, 8);
    cells.insert(cells.end(), right.begin(), right.end());
    return cells;
  }();
  const Case cases[] = {
      {"brush", "Brush", Mirror::Off, {2, 3}, {2, 3}, {}, {{2, 3}}},
      {"brush left/right", "Brush", Mirror::LeftRight, {2, 3}, {2, 3}, {}, {{2, 3}, {6, 3}}},
      {"brush on the middle column", "Brush", Mirror::LeftRight, {4, 3}, {4, 3}, {}, {{4, 3}}},
      {"brush top/bottom across the middle rows", "Brush", Mirror::TopBottom, {2, 5}, {2, 5}, {}, {{2, 5}, {2, 6}}},
      {"brush both in a corner", "Brush", Mirror::Both, {0, 0}, {0, 0}, {}, {{0, 0}, {8, 0}, {0, 11}, {8, 11}}},
      {"diagonal line", "Line", Mirror::Off, {0, 0}, {4, 4}, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"line drawn backwards", "Line", Mirror::Off, {1, 5}, {1, 1}, {}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}},
      {"line left/right",
       "Line",
       Mirror::LeftRight,
       {0, 0},
       {2, 2},
       {},
       {{0, 0}, {1, 1}, {2, 2}, {8, 0}, {7, 1}, {6, 2}}},
      {"rectangle",
       "Rectangle",
       Mirror::Off,
       {1, 1},
       {3, 3},
       {},
       {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"filled rectangle top/bottom",
       "Filled Rectangle",
       Mirror::TopBottom,
       {0, 0},
       {1, 1},
       {},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 11}, {1, 11}, {0, 10}, {1, 10}}},
      {"fill stops at the wall", "Fill", Mirror::Off, {0, 0}, {0, 0}, {}, columns(0, 2)},
      {"fill from the far corner", "Fill", Mirror::Off, {8, 11}, {8, 11}, {}, columns(4, 8)},
      {"fill left/right", "Fill", Mirror::LeftRight, {1, 6}, {1, 6}, {}, [] {
         auto cells = columns(0, 2);
         auto right = columns(6, 8);
         cells.insert(cells.end(), right.begin(), right.end());
         return cells;
       }()},
      {"shift+fill replaces on the board", "Fill", Mirror::Off, {0, 0}, {0, 0}, Qt::ShiftModifier, all_but_wall},
      {"fill the wall", "Fill", Mirror::Off, {3, 7}, {3, 7}, {}, columns(3, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use_board(walled_board());
    use_tool(c.tool);
    selections.set_mirror(c.mirror);
    drag(c.press, c.release, c.mods);
    std::set<std::pair<int, int>> want;
    for (const CellPos& p : c.painted) want.insert({p.x, p.y});
    EXPECT_EQ(changed(), want);
    for (const CellPos& p : c.painted) EXPECT_EQ(code(p), left);
    EXPECT_EQ(doc.history().count(), 1);
    EXPECT_TRUE(doc.modified());
    doc.undo();
    EXPECT_EQ(*doc.current_board(), start);
    EXPECT_FALSE(doc.modified());
  }
}

TEST_F(ToolsPaneTest, AShapeShowsWhileDraggedAndEscapeLeavesNothing) {
  use_tool("Filled Rectangle");
  press({0, 0});
  move({2, 2}, Qt::LeftButton);
  // Shown on the pane, not yet in the document.
  EXPECT_EQ(shown().cell(cell_number({1, 1})), left);
  EXPECT_EQ(code({1, 1}), empty_cell);
  EXPECT_FALSE(doc.modified());
  EXPECT_TRUE(tools.escape());
  release({2, 2});
  EXPECT_EQ(*doc.current_board(), start);
  EXPECT_EQ(shown(), start);
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_FALSE(doc.modified());
}

TEST_F(ToolsPaneTest, AShapeOrFillThatChangesNoCellAddsNoStep) {
  use_tool("Line");
  selections.set_left_brick(9);  // the wall's own brick
  drag({3, 0}, {3, 11});
  use_tool("Fill");
  drag({3, 4}, {3, 4});
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_FALSE(doc.modified());
}

TEST_F(ToolsPaneTest, SelectedCellsMoveCopyAndEmptyEachAsOneStep) {
  Board b = walled_board();
  b.cell(cell_number({0, 0})) = 0x11;
  b.cell(cell_number({1, 0})) = 0x12;
  b.cell(cell_number({0, 1})) = 0x13;
  b.cell(cell_number({1, 1})) = 0x14;
  use_board(b);
  use_tool("Select");
  drag({0, 0}, {1, 1});
  ASSERT_EQ(doc.selection().area(), (CellRect{0, 0, 2, 2}));
  EXPECT_EQ(doc.history().count(), 0);

  // A move by one cell overlaps its own old place.
  drag({0, 0}, {1, 1});
  EXPECT_EQ(doc.selection().area(), (CellRect{1, 1, 2, 2}));
  EXPECT_EQ(code({1, 1}), 0x11);
  EXPECT_EQ(code({2, 1}), 0x12);
  EXPECT_EQ(code({1, 2}), 0x13);
  EXPECT_EQ(code({2, 2}), 0x14);
  EXPECT_EQ(code({0, 0}), empty_cell);
  EXPECT_EQ(code({1, 0}), empty_cell);
  EXPECT_EQ(code({0, 1}), empty_cell);
  EXPECT_EQ(doc.history().count(), 1);

  // Ctrl+drag copies: the cells stay behind too.
  drag({1, 1}, {1, 4}, Qt::ControlModifier);
  EXPECT_EQ(code({1, 1}), 0x11);
  EXPECT_EQ(code({1, 4}), 0x11);
  EXPECT_EQ(code({2, 5}), 0x14);
  EXPECT_EQ(doc.history().count(), 2);

  // Shift+arrow's move, then emptying.
  ASSERT_TRUE(doc.selection().move_by(0, 1));
  EXPECT_EQ(code({1, 5}), 0x11);
  EXPECT_EQ(code({1, 4}), empty_cell);
  EXPECT_TRUE(doc.selection().empty_cells());
  EXPECT_EQ(code({1, 5}), empty_cell);
  EXPECT_EQ(code({2, 6}), empty_cell);
  EXPECT_EQ(doc.history().count(), 4);

  while (doc.undo()) {
  }
  EXPECT_EQ(*doc.current_board(), b);

  EXPECT_TRUE(tools.escape());
  EXPECT_FALSE(doc.selection().area());
  EXPECT_FALSE(tools.escape());
}

TEST_F(ToolsPaneTest, PastedCellsFloatUntilDroppedAndAreClippedAtTheEdge) {
  use_tool("Select");
  const CellBlock block{3, 2, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16}};
  // Two columns and one row of it fall off the board.
  doc.selection().float_cells(block, {7, 11});
  EXPECT_TRUE(doc.selection().floating());
  EXPECT_EQ(*doc.current_board(), start);
  EXPECT_EQ(shown().cell(cell_number({7, 11})), 0x11);
  EXPECT_EQ(shown().cell(cell_number({8, 11})), 0x12);
  // Dragged before it is dropped: still no step.
  drag({7, 11}, {6, 10});
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_EQ(shown().cell(cell_number({6, 10})), 0x11);
  EXPECT_EQ(shown().cell(cell_number({8, 11})), 0x16);
  ASSERT_TRUE(doc.selection().drop());
  EXPECT_FALSE(doc.selection().floating());
  EXPECT_EQ(changed(), (std::set<std::pair<int, int>>{{6, 10}, {7, 10}, {8, 10}, {6, 11}, {7, 11}, {8, 11}}));
  EXPECT_EQ(code({8, 11}), 0x16);
  // Nothing wrapped round to the other side.
  EXPECT_EQ(code({0, 0}), empty_cell);
  EXPECT_EQ(doc.history().count(), 1);
  doc.undo();
  EXPECT_EQ(*doc.current_board(), start);
}

TEST_F(ToolsPaneTest, PickTakesTheCellsBrickAndPaletteForThatButton) {
  Board b = walled_board();
  b.cell(cell_number({5, 5})) = code_for_entry(4, 7);
  use_board(b);
  use_tool("Pick");
  click({5, 5}, Qt::RightButton);
  EXPECT_EQ(selections.right_brick, 4);
  EXPECT_EQ(selections.current_palette, 7);
  // Alt+click picks with any tool; a colourless brick keeps the palette.
  use_tool("Line");
  click({3, 0}, Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(selections.left_brick, 9);
  EXPECT_EQ(selections.current_palette, 7);
  EXPECT_EQ(doc.history().count(), 0);
}

TEST_F(ToolsPaneTest, AMirrorShowsItsAxesOverTheBoardAndOffShowsNone) {
  // At 100% the board is 144 by 96 pixels: the vertical axis at x 72, the
  // horizontal one at y 48.
  const QRgb guide = qRgb(0, 200, 255);
  const struct {
    Mirror mirror;
    bool vertical, horizontal;
  } cases[] = {{Mirror::Off, false, false},
               {Mirror::LeftRight, true, false},
               {Mirror::TopBottom, false, true},
               {Mirror::Both, true, true}};
  for (const auto& c : cases) {
    selections.set_mirror(c.mirror);
    const QImage shown = pane->grab().toImage();
    EXPECT_EQ(shown.pixel(72, 20) == guide, c.vertical) << static_cast<int>(c.mirror);
    EXPECT_EQ(shown.pixel(20, 48) == guide, c.horizontal) << static_cast<int>(c.mirror);
    // The board's own image never holds the guide.
    EXPECT_NE(pane->board_image().pixel(72, 20), guide);
  }
}
