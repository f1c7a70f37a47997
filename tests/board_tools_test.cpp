/*
 * Checks the board geometry and editing functions against small boards whose results can be worked
 * out by hand. A test lays out Marks with board_with, calls one function, and compares the outcome
 * with a second board through EXPECT_BOARD, or with a cell list turned into text by show. Lists
 * are passed through sorted first where the order of cells is not what is being tested. Where a
 * rule should hold for any input, such as a line being the same both ways or a shift being undone
 * by its opposite, loops over cells or boards from fixed seeds check the rule itself. The tests
 * share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board_tools.h"

namespace {

using Cells = std::vector<CellPos>;

// Cell lists are compared as this text, so a failure prints coordinates. The text keeps order and
// repeats: two lists match only if they hold the same cells in the same sequence.
std::string show(const Cells& cells) {
  std::string s;
  for (CellPos p : cells) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Works on a copy, so the caller's list keeps its order. Repeats are kept too, which is why
// comparing sorted lists still catches a cell that was returned twice.
Cells sorted(Cells cells) {
  std::sort(cells.begin(), cells.end(), [](CellPos a, CellPos b) { return cell_number(a) < cell_number(b); });
  return cells;
}

// A cell holding a code, to lay out a board in a line of a table.
struct Mark {
  // Must be on the board, x in 0..8 and y in 0..11, since board_with uses them as an index without
  // checking.
  int x, y;
  CellCode code;
};

// An empty board with `marks` on it. Its header bytes are not 0xFF, so a
// function that touched them would show.
Board board_with(const std::vector<Mark>& marks) {
  Board b{};
  b.reserved = 0xA5;
  b.bonus_flags = 0x5A;
  // Filling by bytes works because a cell code is a single byte; a wider code would need a fill by
  // element.
  std::memset(b.rows, empty_cell, sizeof b.rows);
  // Cells lie row by row: {8, 11} is index 11 * 9 + 8 = 107, the last one. If two marks name the
  // same cell, the later one wins.
  for (const Mark& m : marks) b.rows[m.y * board_columns + m.x] = m.code;
  return b;
}

// A board of random codes, header bytes as above.
Board random_board(unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same board on each
  // platform and a failure can be repeated.
  std::mt19937 rng(seed);
  Board b = board_with({});
  // The cast keeps the low byte, so a cell may get a code that belongs to no brick, or the empty
  // code. Functions that only move cells must carry those along too.
  for (CellCode& c : b.rows) c = static_cast<CellCode>(rng());
  return b;
}

// The board as 12 lines of 9 codes, for failure messages.
std::string picture(const Board& b) {
  std::string s = "\n";
  // Two hex digits, a space and the terminating zero.
  char hex[4];
  for (int y = 0; y < board_rows; ++y) {
    for (int x = 0; x < board_columns; ++x) {
      const CellCode c = b.rows[y * board_columns + x];
      std::snprintf(hex, sizeof hex, "%02X ", c);
      s += c == empty_cell ? std::string(".. ") : std::string(hex);
    }
    s += "\n";
  }
  return s;
}

// Each argument is evaluated once, into a local copy, so a call with side effects or a costly one
// is fine. The two header bytes are compared on their own because picture shows only the cells.
// Commas in an argument must be inside parentheses, as in board_with({...}); braces alone do not
// keep the preprocessor from splitting there.
#define EXPECT_BOARD(actual, expected)                                   \
  do {                                                                   \
    const Board a_ = (actual), e_ = (expected);                          \
    EXPECT_EQ(a_.reserved, e_.reserved);                                 \
    EXPECT_EQ(a_.bonus_flags, e_.bonus_flags);                           \
    EXPECT_TRUE(a_ == e_) << "got" << picture(a_) << "expected" << picture(e_); \
  } while (0)

// ---- shapes ----

struct LineCase {
  const char* name;
  CellPos a, b;
  Cells cells;
};

// The lists are compared unsorted, so the direction counts. In the shallow case the true line is
// at row 0.5 in column 2, a tie, and the table settles it as row 1.
TEST(BoardTools, LinesRunFromFirstEndToLast) {
  const LineCase cases[] = {
      {"one cell", {4, 4}, {4, 4}, {{4, 4}}},
      {"horizontal", {1, 2}, {4, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"horizontal, leftwards", {4, 2}, {1, 2}, {{4, 2}, {3, 2}, {2, 2}, {1, 2}}},
      {"vertical", {3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"diagonal, up and right", {0, 11}, {2, 9}, {{0, 11}, {1, 10}, {2, 9}}},
      {"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"steep", {1, 0}, {2, 5}, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {"steep, reversed ends", {2, 5}, {1, 0}, {{2, 5}, {2, 4}, {2, 3}, {1, 2}, {1, 1}, {1, 0}}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(show(line_cells(c.a, c.b)), show(c.cells)) << c.name;
}

// Every line between two cells of the board: one cell per step along the
// longer axis, each step to a neighbour, never more than half a cell off the
// true line, and the same cells whichever end it starts from.
TEST(BoardTools, EveryLineIsContinuousAndTheSameBothWays) {
  for (int i = 0; i < board_cells; ++i) {
    for (int j = 0; j < board_cells; ++j) {
      // Numbers the cells column by column: dividing by the 12 rows gives x in 0..8 and the
      // remainder gives y in 0..11, so 25 is {2, 1}. The pairs include i == j, a line of one cell.
      const CellPos a{i / board_rows, i % board_rows}, b{j / board_rows, j % board_rows};
      const Cells line = line_cells(a, b);
      const int dx = b.x - a.x, dy = b.y - a.y;
      const int steps = std::max(std::abs(dx), std::abs(dy));
      ASSERT_EQ(line.size(), static_cast<std::size_t>(steps + 1)) << show(line);
      ASSERT_EQ(line.front(), a);
      ASSERT_EQ(line.back(), b);
      for (std::size_t k = 1; k < line.size(); ++k) {
        ASSERT_LE(std::abs(line[k].x - line[k - 1].x), 1) << show(line);
        ASSERT_LE(std::abs(line[k].y - line[k - 1].y), 1) << show(line);
      }
      for (CellPos p : line) {
        // Distance from the line along the shorter axis, times `steps`.
        const int off = std::abs(dx) >= std::abs(dy) ? std::abs((p.y - a.y) * dx - (p.x - a.x) * dy)
                                                     : std::abs((p.x - a.x) * dy - (p.y - a.y) * dx);
        // Doubling keeps the test in whole numbers. For {0, 0} to {4, 1}, the cell {2, 1} gives
        // off = |1 * 4 - 2 * 1| = 2, and 2 * 2 <= 4 just passes. {2, 0} would pass as well, so a
        // tie may go either way here.
        ASSERT_LE(2 * off, steps) << show(line);
      }
      // Ties are where the two directions could differ: rounding always towards the far end would
      // pick {2, 1} one way and {2, 0} the other for the line {0, 0} to {4, 1}.
      Cells back = line_cells(b, a);
      std::reverse(back.begin(), back.end());
      ASSERT_EQ(show(back), show(line));
    }
  }
}

struct RectCase {
  const char* name;
  CellPos a, b;
  bool filled;
  Cells cells;
};

// Sorting drops the order but not repeats, so a corner given by two sides would fail. In the
// one-column, one-row and one-cell outlines opposite sides fall together, and the shared cells
// must still come once.
TEST(BoardTools, RectanglesGiveEachCellOnce) {
  const RectCase cases[] = {
      {"outline", {1, 1}, {3, 3}, false, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"outline, corners the other way", {3, 3}, {1, 1}, false,
       {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"filled", {2, 4}, {0, 5}, true, {{0, 4}, {1, 4}, {2, 4}, {0, 5}, {1, 5}, {2, 5}}},
      {"one column", {5, 0}, {5, 2}, false, {{5, 0}, {5, 1}, {5, 2}}},
      {"one row", {6, 9}, {8, 9}, false, {{6, 9}, {7, 9}, {8, 9}}},
      {"two by two", {7, 10}, {8, 11}, false, {{7, 10}, {8, 10}, {7, 11}, {8, 11}}},
      {"one cell", {0, 0}, {0, 0}, false, {{0, 0}}},
  };
  for (const RectCase& c : cases) EXPECT_EQ(show(sorted(rect_cells(c.a, c.b, c.filled))), show(sorted(c.cells))) << c.name;
  // The whole board's outline: 2 * 9 + 2 * 10 cells.
  EXPECT_EQ(rect_cells({0, 0}, {8, 11}, false).size(), 38u);
  // The corners are given in reverse, and the filled board is 9 * 12 cells.
  EXPECT_EQ(rect_cells({8, 11}, {0, 0}, true).size(), 108u);
}

// A rectangle is left, top, width, height, and both corners given to spanning are inside it:
// columns 2 to 5 make a width of 4, rows 1 to 7 a height of 7. Clipping keeps the part on the
// board: {-2, -3, 4, 5} covers columns -2..1 and rows -3..1, of which 0..1 and 0..1 remain.
TEST(BoardTools, RectangleSpanningAndClipping) {
  EXPECT_EQ(CellRect::spanning({5, 7}, {2, 1}), (CellRect{2, 1, 4, 7}));
  EXPECT_EQ(CellRect::spanning({3, 3}, {3, 3}), (CellRect{3, 3, 1, 1}));
  EXPECT_EQ((CellRect{-2, -3, 4, 5}).on_board(), (CellRect{0, 0, 2, 2}));
  EXPECT_EQ((CellRect{7, 10, 5, 5}).on_board(), (CellRect{7, 10, 2, 2}));
  EXPECT_EQ((CellRect{-5, 0, 100, 100}).on_board(), whole_board);
  // The three ways to be empty: starting just past the right edge, ending at column -1 just before
  // the left edge, and having no width.
  EXPECT_TRUE((CellRect{9, 0, 3, 3}).on_board().empty());
  EXPECT_TRUE((CellRect{-3, 2, 3, 3}).on_board().empty());
  EXPECT_TRUE((CellRect{2, 2, 0, 3}).on_board().empty());
  // Left plus width is 4,000,000,000, more than a 32-bit int holds, so a right edge computed in
  // int would overflow.
  EXPECT_TRUE((CellRect{2000000000, 2000000000, 2000000000, 1}).on_board().empty());
}

struct MirrorCase {
  const char* name;
  Cells cells;
  Mirror m;
  Cells expected;  // in order
};

// Compared unsorted: the given cells come first, then each cell's images in the order left-right,
// top-bottom, both. For the line across the middle, {3, 1} has the image {5, 1}, already given,
// then adds {3, 10} and {5, 10}; {4, 1} adds only {4, 10}; {5, 1} adds nothing new. Column 4 is
// its own image under 8 - x, but no row is under 11 - y.
TEST(BoardTools, MirroredCellsComeOnceAfterTheCellsThemselves) {
  const MirrorCase cases[] = {
      {"off, duplicates and off-board cells dropped", {{1, 1}, {-1, 3}, {1, 1}, {9, 0}}, Mirror::Off, {{1, 1}}},
      {"left-right", {{0, 0}, {2, 7}}, Mirror::LeftRight, {{0, 0}, {2, 7}, {8, 0}, {6, 7}}},
      {"left-right, the middle column onto itself", {{4, 3}}, Mirror::LeftRight, {{4, 3}}},
      {"left-right, a cell and its image both given", {{8, 5}, {0, 5}}, Mirror::LeftRight, {{8, 5}, {0, 5}}},
      {"top-bottom, rows 5 and 6 swap", {{2, 5}}, Mirror::TopBottom, {{2, 5}, {2, 6}}},
      {"top-bottom, a corner", {{8, 11}}, Mirror::TopBottom, {{8, 11}, {8, 0}}},
      {"both, a corner", {{0, 0}}, Mirror::Both, {{0, 0}, {8, 0}, {0, 11}, {8, 11}}},
      {"both, the middle column", {{4, 6}}, Mirror::Both, {{4, 6}, {4, 5}}},
      {"both, a line across the middle", {{3, 1}, {4, 1}, {5, 1}}, Mirror::Both,
       {{3, 1}, {4, 1}, {5, 1}, {3, 10}, {5, 10}, {4, 10}}},
      {"both, off the board", {{-1, -1}, {9, 12}}, Mirror::Both, {}},
  };
  for (const MirrorCase& c : cases) EXPECT_EQ(show(mirrored(c.cells, c.m)), show(c.expected)) << c.name;
}

// ---- fill, find, paint ----

class FillTest : public ::testing::Test {
 protected:
  // A ring of A around one empty cell in the top left corner, a diagonal pair
  // of B near the bottom right corner, every other cell empty.
  //   A A A . . .
  //   A . A . . .
  //   A A A . . .
  //   ...
  //   . . . . . . . B .
  //   . . . . . . . . B
  const Board board = board_with({{0, 0, 'A'}, {1, 0, 'A'}, {2, 0, 'A'}, {0, 1, 'A'}, {2, 1, 'A'},
                                  {0, 2, 'A'}, {1, 2, 'A'}, {2, 2, 'A'}, {7, 10, 'B'}, {8, 11, 'B'}});

  // The start cell is checked before sorting, which would lose its place. An empty area ends only
  // this helper, before front() is called on it; the calling test goes on with its next start.
  void expect_fill(CellPos start, const Cells& expected_set) {
    const Cells area = fill_area(board, start);
    ASSERT_FALSE(area.empty());
    EXPECT_EQ(area.front(), start);
    EXPECT_EQ(show(sorted(area)), show(sorted(expected_set)));
  }
};

// The ring is filled from two of its corners, as the area must not depend on which of its cells
// the fill starts from.
TEST_F(FillTest, StopsAtOtherCodesAndGoesNoWayButFour) {
  expect_fill({0, 0}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
  expect_fill({2, 2}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
  expect_fill({1, 1}, {{1, 1}});     // shut in by the ring
  expect_fill({8, 11}, {{8, 11}});   // its diagonal neighbour is not joined
  expect_fill({7, 10}, {{7, 10}});
}

TEST_F(FillTest, EmptyAreaReachesEveryCornerRoundTheShapes) {
  // {7, 11} and {8, 10} lie between the two B cells: the first is joined to the rest only through
  // {6, 11}, the second only through {8, 9}. A fill that missed a direction would stop short from
  // one of the starts.
  for (CellPos start : {CellPos{8, 0}, CellPos{0, 11}, CellPos{7, 11}, CellPos{8, 10}, CellPos{3, 0}}) {
    const Cells area = fill_area(board, start);
    EXPECT_EQ(area.front(), start);
    // The 11 are the 8 cells of the ring, the 2 B cells and the empty cell inside the ring.
    EXPECT_EQ(area.size(), 108u - 11u) << "from " << show({start});  // all but the shapes and the shut cell
    std::set<int> distinct;
    for (CellPos p : area) {
      EXPECT_EQ(board.rows[p.y * board_columns + p.x], empty_cell);
      distinct.insert(cell_number(p));
    }
    // The size alone could be right with one cell missing and another given twice.
    EXPECT_EQ(distinct.size(), area.size());
  }
}

TEST(BoardTools, FillOnABoardOfOneCodeTakesItAll) {
  const Board blank = board_with({});
  const Cells area = fill_area(blank, {4, 6});
  EXPECT_EQ(show(sorted(area)), show(cells_holding(blank, empty_cell)));
  EXPECT_EQ(area.size(), 108u);
  // A start off the board gives no cells, whether it is past the right edge or above the top.
  EXPECT_TRUE(fill_area(blank, {9, 0}).empty());
  EXPECT_TRUE(fill_area(blank, {0, -1}).empty());
}

TEST(BoardTools, CellsHoldingAndPainted) {
  const Board b = board_with({{3, 4, 0x21}, {0, 11, 0x21}, {8, 0, 0x21}, {5, 5, 0x22}});
  EXPECT_EQ(show(sorted(cells_holding(b, 0x21))), show(sorted({{3, 4}, {0, 11}, {8, 0}})));
  EXPECT_TRUE(cells_holding(b, 0x30).empty());
  // The cells off the board must be dropped before an index is made of them. Unchecked, {9, 0}
  // would be index 9, which is {0, 1}, and {-1, 5} index 44, which is {8, 4}: both would paint a
  // wrong cell, and {2, 12} would be past the end.
  EXPECT_BOARD(painted(board_with({}), {{3, 4}, {0, 11}, {9, 0}, {8, 0}, {-1, 5}, {2, 12}}, 0x21),
               board_with({{3, 4, 0x21}, {0, 11, 0x21}, {8, 0, 0x21}}));
}

// ---- whole-board changes ----

struct BoardCase {
  const char* name;
  std::vector<Mark> before;
  std::vector<Mark> after;
};

TEST(BoardTools, FlipsMirrorTheCellsOfTheArea) {
  const std::vector<Mark> marks = {{0, 0, 'A'}, {3, 2, 'B'}, {8, 11, 'C'}, {4, 5, 'D'}};
  // A column x goes to 8 - x, so B moves from 3 to 5 and D in column 4 stays. Below, a row y goes
  // to 11 - y, so D moves from 5 to 6, as no row is its own image.
  EXPECT_BOARD(flipped_horizontally(board_with(marks)),
               board_with({{8, 0, 'A'}, {5, 2, 'B'}, {0, 11, 'C'}, {4, 5, 'D'}}));
  EXPECT_BOARD(flipped_vertically(board_with(marks)),
               board_with({{0, 11, 'A'}, {3, 9, 'B'}, {8, 0, 'C'}, {4, 6, 'D'}}));

  // Within columns 1..3, rows 1..2; the cells round it stay.
  const std::vector<Mark> in_area = {{1, 1, 'A'}, {2, 2, 'B'}, {0, 1, 'C'}, {4, 1, 'D'}, {1, 3, 'E'}};
  const CellRect area{1, 1, 3, 2};
  // Inside the area a column x goes to 4 - x, and below a row y goes to 3 - y. C, D and E each
  // touch the area from outside, so a bound wrong by one would move one of them.
  EXPECT_BOARD(flipped_horizontally(board_with(in_area), area),
               board_with({{3, 1, 'A'}, {2, 2, 'B'}, {0, 1, 'C'}, {4, 1, 'D'}, {1, 3, 'E'}}));
  EXPECT_BOARD(flipped_vertically(board_with(in_area), area),
               board_with({{1, 2, 'A'}, {2, 1, 'B'}, {0, 1, 'C'}, {4, 1, 'D'}, {1, 3, 'E'}}));

  // An area reaching off the board is flipped as its part on the board.
  EXPECT_BOARD(flipped_horizontally(board_with({{7, 0, 'A'}}), CellRect{7, 0, 4, 1}), board_with({{8, 0, 'A'}}));
  // Clipped, the area is rows 10..11 and A goes from 11 to 10. Mirrored in the unclipped rows
  // 10..14 it would go to 13, off the board.
  EXPECT_BOARD(flipped_vertically(board_with({{0, 11, 'A'}}), CellRect{0, 10, 1, 5}), board_with({{0, 10, 'A'}}));
}

TEST(BoardTools, ShiftWrapsWithinTheArea) {
  const CellRect small{2, 2, 3, 3};  // columns 2..4, rows 2..4
  struct ShiftCase {
    const char* name;
    int dx, dy;
    CellRect area;
    std::vector<Mark> before, after;
  };
  // The shift is taken modulo the area's size, and the result must not be negative, as C++'s % can
  // be. By -10, column 0 becomes -10, which wraps to 8; by 25, row 11 becomes 36, which wraps to
  // 0. In the small area, column 2 moved by -4 is offset -4, which wraps to 2 within a width of 3:
  // column 4.
  const ShiftCase cases[] = {
      {"right, off the right edge", 1, 0, whole_board, {{8, 3, 'A'}, {0, 0, 'B'}}, {{0, 3, 'A'}, {1, 0, 'B'}}},
      {"up, off the top", 0, -1, whole_board, {{2, 0, 'A'}, {5, 11, 'B'}}, {{2, 11, 'A'}, {5, 10, 'B'}}},
      {"more than a board's size", -10, 25, whole_board, {{0, 11, 'A'}}, {{8, 0, 'A'}}},
      {"a whole turn", 9, -24, whole_board, {{3, 3, 'A'}}, {{3, 3, 'A'}}},
      {"area, down and right", 1, 1, small, {{4, 4, 'A'}, {2, 2, 'B'}, {5, 4, 'C'}, {1, 1, 'D'}},
       {{2, 2, 'A'}, {3, 3, 'B'}, {5, 4, 'C'}, {1, 1, 'D'}}},
      {"area, left by four", -4, 0, small, {{2, 3, 'A'}}, {{4, 3, 'A'}}},
      {"area partly off the board", 0, 1, CellRect{0, 10, 1, 5}, {{0, 11, 'A'}, {0, 9, 'B'}},
       {{0, 10, 'A'}, {0, 9, 'B'}}},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BOARD(shifted(board_with(c.before), c.dx, c.dy, c.area), board_with(c.after));
  }
}

TEST(BoardTools, ShiftThereAndBackGivesTheSameBoard) {
  const Board b = random_board(7);
  for (CellRect area : {whole_board, CellRect{1, 2, 4, 5}, CellRect{6, 9, 7, 7}}) {
    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{3, 7}, std::pair{-13, 30}}) {
      const Board moved = shifted(b, dx, dy, area);
      // Shows that the shift did something, or the way back would prove nothing. None of the pairs
      // is a whole turn in both directions for any of the areas; the last area is clipped to 3 x
      // 3, where {3, 7} still moves by one row.
      EXPECT_FALSE(moved == b) << dx << "," << dy;
      EXPECT_BOARD(shifted(moved, -dx, -dy, area), b);
    }
  }
}

// Empty cells are copied like others: B at {6, 1} disappears because its source {2, 1} is empty.
// The middle column has no partner from left to right, so M stays there.
TEST(BoardTools, MadeSymmetricCopiesTheLeftAndTopHalves) {
  // B is right of the middle, S in row 6: both are written over.
  const std::vector<Mark> marks = {{0, 0, 'A'}, {4, 2, 'M'}, {6, 1, 'B'}, {1, 5, 'R'}, {1, 6, 'S'}};
  const BoardCase cases[] = {
      {"off", marks, marks},
      {"left-right", marks,
       {{0, 0, 'A'}, {8, 0, 'A'}, {4, 2, 'M'}, {1, 5, 'R'}, {7, 5, 'R'}, {1, 6, 'S'}, {7, 6, 'S'}}},
      {"top-bottom", marks,
       {{0, 0, 'A'}, {0, 11, 'A'}, {4, 2, 'M'}, {4, 9, 'M'}, {6, 1, 'B'}, {6, 10, 'B'}, {1, 5, 'R'}, {1, 6, 'R'}}},
      {"both", marks,
       {{0, 0, 'A'}, {8, 0, 'A'}, {0, 11, 'A'}, {8, 11, 'A'}, {4, 2, 'M'}, {4, 9, 'M'},
        {1, 5, 'R'}, {7, 5, 'R'}, {1, 6, 'R'}, {7, 6, 'R'}}},
  };
  // Matched to the cases by position, so both lists must keep the same order and length, as must
  // the loop's bound.
  const Mirror mirrors[] = {Mirror::Off, Mirror::LeftRight, Mirror::TopBottom, Mirror::Both};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_BOARD(made_symmetric(board_with(cases[i].before), mirrors[i]), board_with(cases[i].after));
  }

  // Whatever the board, the result is its own mirror image.
  const Board b = random_board(11);
  const Board lr = made_symmetric(b, Mirror::LeftRight), tb = made_symmetric(b, Mirror::TopBottom),
              both = made_symmetric(b, Mirror::Both);
  // A board that a flip leaves unchanged is symmetric along that axis. The one made with Both has
  // to pass both flips.
  EXPECT_BOARD(flipped_horizontally(lr), lr);
  EXPECT_BOARD(flipped_vertically(tb), tb);
  EXPECT_BOARD(flipped_horizontally(both), both);
  EXPECT_BOARD(flipped_vertically(both), both);
  EXPECT_BOARD(made_symmetric(b, Mirror::Off), b);
}

// ---- blocks ----

// Codes 1..9 in the 3 x 3 area with its top left cell at (left, top), row by row.
std::vector<Mark> numbered_3x3(int left, int top) {
  // Nine different codes, so a cell that lands in the wrong place shows. For board_with the area
  // must be whole on the board: left at most 6, top at most 9.
  std::vector<Mark> marks;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) marks.push_back({left + x, top + y, static_cast<CellCode>(1 + y * 3 + x)});
  return marks;
}

// Later marks win in board_with, so where the lists share a cell, the right-hand one decides.
std::vector<Mark> operator+(std::vector<Mark> a, const std::vector<Mark>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BoardTools, MovedCellsLandWholeOverTheirOwnPlace) {
  const std::vector<Mark> outside = {{0, 0, 'X'}, {8, 11, 'Y'}};
  const std::vector<Mark> before = numbered_3x3(2, 2) + outside;
  const CellRect area{2, 2, 3, 3};
  struct MoveCase {
    const char* name;
    int dx, dy;
    bool copy;
    std::vector<Mark> after;
  };
  // The target overlaps the source in the moves by one, so the codes must be taken before any is
  // written: otherwise the 1 from {2, 2} would replace the 5 at {3, 3} before that had been moved
  // on. Unlike a shift, a move past the edge loses cells: by 5, column 4 would be column 9, and
  // its codes 3, 6 and 9 are gone.
  const MoveCase cases[] = {
      {"move right and down by one", 1, 1, false, numbered_3x3(3, 3) + outside},
      {"move left and up by one", -1, -1, false, numbered_3x3(1, 1) + outside},
      {"copy right and down by one: the old cells left uncovered stay", 1, 1, true,
       std::vector<Mark>{{2, 2, 1}, {3, 2, 2}, {4, 2, 3}, {2, 3, 4}, {2, 4, 7}} + numbered_3x3(3, 3) + outside},
      {"copy clear of itself", 4, 5, true, numbered_3x3(2, 2) + numbered_3x3(6, 7) + outside},
      {"move off the right edge: clipped, not wrapped", 5, 0, false,
       std::vector<Mark>{{7, 2, 1}, {8, 2, 2}, {7, 3, 4}, {8, 3, 5}, {7, 4, 7}, {8, 4, 8}} + outside},
      {"move far off the board", -1000, 0, false, outside},
      {"move by nothing", 0, 0, false, before},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BOARD(moved_cells(board_with(before), area, c.dx, c.dy, c.copy), board_with(c.after));
  }
  // An area partly off the board moves its part on the board by exactly (dx, dy).
  EXPECT_BOARD(moved_cells(board_with({{0, 0, 'A'}}), CellRect{-2, -2, 3, 3}, 1, 2, false), board_with({{1, 2, 'A'}}));
}

TEST(BoardTools, CopyPutAndEmptyAreClippedToTheBoard) {
  const Board b = board_with(numbered_3x3(6, 9));  // the bottom right corner
  EXPECT_EQ(copy_cells(b, CellRect{6, 9, 3, 3}), (CellBlock{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  // The block shrinks with the clipped area: 2 x 2, not 4 x 4 padded with empty cells. An area
  // wholly off the board gives a block of no size.
  EXPECT_EQ(copy_cells(b, CellRect{7, 10, 4, 4}), (CellBlock{2, 2, {5, 6, 8, 9}}));
  EXPECT_EQ(copy_cells(b, CellRect{9, 0, 2, 2}), (CellBlock{0, 0, {}}));
  EXPECT_EQ(copy_cells(b, CellRect{-3, -3, 3, 3}), (CellBlock{0, 0, {}}));

  // Four wide and three high, row by row. Put at {-2, -1}, the first cell to land is the block's
  // column 2 in row 1, index 1 * 4 + 2 = 6, which holds 7.
  const CellBlock block{4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  // More than is left of the board: only the top left 2 x 2 lands, nothing wraps.
  EXPECT_BOARD(put_cells(board_with({}), block, {7, 10}), board_with({{7, 10, 1}, {8, 10, 2}, {7, 11, 5}, {8, 11, 6}}));
  // Above and left of the board: the bottom right of the block lands.
  EXPECT_BOARD(put_cells(board_with({}), block, {-2, -1}), board_with({{0, 0, 7}, {1, 0, 8}, {0, 1, 11}, {1, 1, 12}}));
  EXPECT_BOARD(put_cells(board_with({}), block, {20, 3}), board_with({}));
  EXPECT_BOARD(put_cells(board_with({}), CellBlock{}, {0, 0}), board_with({}));

  // The clipped area is the corner's last 2 x 2, so codes 5, 6, 8 and 9 go and the other five
  // stay.
  EXPECT_BOARD(emptied(b, CellRect{7, 10, 5, 5}), board_with({{6, 9, 1}, {7, 9, 2}, {8, 9, 3}, {6, 10, 4}, {6, 11, 7}}));
  EXPECT_BOARD(emptied(b, CellRect{-5, -5, 2, 2}), b);
}

// ---- bricks and replacing ----

TEST(BoardTools, BrickOfCodeIsTheInverseOfPainting) {
  for (int entry = 0; entry < picker_entries; ++entry) {
    for (int palette = 0; palette < palette_count; ++palette) {
      // Other entries have a code that does not depend on the palette, so the brick read back
      // carries none.
      const bool colourable = entry >= 1 && entry <= 8;
      const std::optional<Brick> brick = brick_of_code(code_for_entry(entry, palette));
      ASSERT_TRUE(brick) << "entry " << entry << " palette " << palette;
      EXPECT_EQ(*brick, (Brick{entry, colourable ? std::optional<int>(palette) : std::nullopt}))
          << "entry " << entry << " palette " << palette;
    }
  }
  // And no other byte names a brick: exactly the 110 painted codes do, each
  // giving back its own code.
  int bricks = 0;
  // Counts in int: a one-byte counter would wrap to 0 after 255 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    const std::optional<Brick> brick = brick_of_code(static_cast<CellCode>(c));
    if (!brick) continue;
    ++bricks;
    EXPECT_EQ(code_for_entry(brick->entry, brick->palette.value_or(0)), c) << std::hex << c;
  }
  // Eight colourable entries in 13 palettes make 104 codes; the other 6 are those without a
  // palette.
  EXPECT_EQ(bricks, 110);
  for (int c : {0x00, 0x03, 0x0F, 0x15, 0x1B, 0x1F, 0xDB, 0xE0, 0xEA, 0xFE})
    EXPECT_FALSE(brick_of_code(static_cast<CellCode>(c))) << std::hex << c;
}

struct ReplaceCase {
  const char* name;
  Brick find, with;
  // The palette used only when neither `with` nor the brick found has one.
  int fallback;
  std::vector<std::pair<int, int>> codes;  // code, what it becomes
  int changed;                             // codes of the 256 that change
};

TEST(BoardTools, ReplaceTableMapsFoundBricksOnly) {
  const std::nullopt_t any = std::nullopt;
  // The palette of the result comes from `with` if it names one, else from the brick found, else
  // from the fallback. Code 0x70 becomes 0x72, keeping its palette; the colourless 0x04 replaced
  // by entry 4 with fallback 7 becomes 0x83; 0xDA becomes 0xD8 although the fallback is 4, as it
  // has a palette of its own.
  const ReplaceCase cases[] = {
      {"any palette", {1, any}, {9, any}, 0, {{0x10, 0x04}, {0x20, 0x04}, {0xD0, 0x04}, {0x11, 0x11}, {0xE0, 0xE0}}, 13},
      {"a given palette", {1, 2}, {2, 5}, 0, {{0x30, 0x61}, {0x20, 0x20}, {0x40, 0x40}}, 1},
      {"keep the palette", {1, any}, {3, any}, 0, {{0x10, 0x12}, {0x70, 0x72}, {0xD0, 0xD2}, {0x12, 0x12}}, 13},
      {"a given palette found, kept", {8, 12}, {6, any}, 4, {{0xDA, 0xD8}, {0x1A, 0x1A}}, 1},
      {"fallback palette for a colourless cell", {9, any}, {4, any}, 7, {{0x04, 0x83}, {0x14, 0x14}}, 1},
      {"colourless find: its palette does not matter", {10, 3}, {11, any}, 0, {{0x08, 0x09}, {0x09, 0x09}}, 1},
      {"colourless with: its palette does not matter", {1, 0}, {12, 6}, 0, {{0x10, 0x0B}, {0x20, 0x20}}, 1},
      {"eraser found", {0, any}, {5, 2}, 0, {{0xFF, 0x34}}, 1},
      {"eraser found, fallback palette", {0, any}, {5, any}, 3, {{0xFF, 0x44}}, 1},
      {"eraser as the replacement", {8, any}, {0, any}, 0, {{0x1A, 0xFF}, {0xDA, 0xFF}, {0x19, 0x19}}, 13},
      {"a brick for itself", {1, any}, {1, any}, 0, {{0x10, 0x10}, {0x30, 0x30}}, 0},
      {"a palette for another", {7, 1}, {7, 9}, 0, {{0x29, 0xA9}, {0xA9, 0xA9}, {0x39, 0x39}}, 1},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<CellCode, 256> table = replace_table(c.find, c.with, c.fallback);
    for (auto [from, to] : c.codes) EXPECT_EQ(table[static_cast<std::size_t>(from)], to) << std::hex << from;
    int changed = 0;
    // Counting over the whole table catches a change to a code that the case does not list.
    for (int code = 0; code < 256; ++code) changed += table[static_cast<std::size_t>(code)] != code;
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(BoardTools, ReplaceCodesChangesCellsNotTheHeader) {
  Board b = board_with({{0, 0, 0x10}, {8, 11, 0x20}, {4, 5, 0x11}, {2, 2, 0xE0}});
  // Both header bytes are set to codes the table does replace, so a loop that ran over the whole
  // struct would change them and fail.
  b.reserved = 0x10;
  b.bonus_flags = 0x20;
  const Board before = b;
  EXPECT_EQ(replace_codes(b, replace_table({1, std::nullopt}, {9, std::nullopt})), 2);
  Board expected = board_with({{0, 0, 0x04}, {8, 11, 0x04}, {4, 5, 0x11}, {2, 2, 0xE0}});
  expected.reserved = 0x10;
  expected.bonus_flags = 0x20;
  EXPECT_BOARD(b, expected);
  b = before;
  // The result counts cells whose code changed, not cells that matched: two cells hold entry 1
  // here, yet replacing it by itself gives 0.
  EXPECT_EQ(replace_codes(b, replace_table({1, std::nullopt}, {1, std::nullopt})), 0);
  EXPECT_BOARD(b, before);
}

}  // namespace
