#pragma once
// What the drawing tools do to a board, as plain functions: which cells a
// line, a rectangle or a fill covers, their mirror images, and the whole-board
// changes (flip, shift, make symmetric, move or copy a block of cells). They
// take a board and give the changed board; the document turns the difference
// into one step of the history. Nothing here knows of a screen or a mouse.
#include <array>
#include <optional>
#include <vector>

#include "board/board_set.h"
#include "board/cell_codes.h"

// A cell by its column (0..8) and row (0..11).
struct CellPos {
  int x = 0;
  int y = 0;
  bool operator==(const CellPos&) const = default;
};

// The editor's number of a cell: column by column, x * 12 + y.
constexpr int cell_number(CellPos p) { return p.x * board_rows + p.y; }
constexpr bool on_board(CellPos p) { return p.x >= 0 && p.x < board_columns && p.y >= 0 && p.y < board_rows; }

// A rectangle of cells: its top left cell and its size in cells.
struct CellRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const CellRect&) const = default;
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(CellPos p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  // The rectangle with corners a and b, both included, in any order.
  static CellRect spanning(CellPos a, CellPos b);
  // The part of the rectangle on the board (empty when none is).
  CellRect on_board() const;
};

inline constexpr CellRect whole_board{0, 0, board_columns, board_rows};

// Mirror painting: every painted cell is also painted across the board's
// vertical axis (column x to 8 - x), its horizontal axis (row y to 11 - y),
// or both.
enum class Mirror : int { Off = 0, LeftRight = 1, TopBottom = 2, Both = 3 };

// The cells of a straight line from a to b, both ends included, one cell per
// step along the longer axis (Bresenham).
std::vector<CellPos> line_cells(CellPos a, CellPos b);
// The outline, or the whole, of the rectangle with corners a and b.
std::vector<CellPos> rect_cells(CellPos a, CellPos b, bool filled);
// The cells and their mirror images, each once; cells off the board dropped.
std::vector<CellPos> mirrored(const std::vector<CellPos>& cells, Mirror m);
// The 4-connected area of cells that hold the same code as `start`.
std::vector<CellPos> fill_area(const Board& b, CellPos start);
// Every cell of the board that holds `code`.
std::vector<CellPos> cells_holding(const Board& b, CellCode code);
// The board with `code` in each of `cells` (cells off the board ignored).
Board painted(Board b, const std::vector<CellPos>& cells, CellCode code);

// The cells of `area` mirrored left to right, or top to bottom.
Board flipped_horizontally(Board b, CellRect area = whole_board);
Board flipped_vertically(Board b, CellRect area = whole_board);
// The cells of `area` moved by (dx, dy); those that fall off one side come
// back on the other (wrap within the area).
Board shifted(Board b, int dx, int dy, CellRect area = whole_board);
// The left half copied mirrored onto the right half (LeftRight), the top
// half onto the bottom half (TopBottom), or the top left quarter onto the
// other three (Both); the middle column and row stay. Off changes nothing.
Board made_symmetric(Board b, Mirror m);

// A block of cells taken out of a board, row by row.
struct CellBlock {
  int w = 0;
  int h = 0;
  std::vector<CellCode> codes;  // w * h codes, row by row
  CellCode at(int x, int y) const { return codes[static_cast<std::size_t>(y * w + x)]; }
  bool operator==(const CellBlock&) const = default;
};

// The cells of `area` (clipped to the board).
CellBlock copy_cells(const Board& b, CellRect area);
// The block put with its top left cell at `at`; the part that falls off the
// board is dropped (clipped, never wrapped).
Board put_cells(Board b, const CellBlock& block, CellPos at);
// Every cell of `area` empty.
Board emptied(Board b, CellRect area);
// The cells of `area` moved (or, with `copy`, copied) by (dx, dy): when
// moving, the cells left behind become empty; the block lands clipped, over
// its own old place where the two overlap.
Board moved_cells(Board b, CellRect area, int dx, int dy, bool copy);

// A brick as the pickers name it: a picker entry (0 the eraser, 1..13) and,
// for the colourable entries 1..8, a palette.
struct Brick {
  int entry = 0;
  std::optional<int> palette;  // none: any palette (to find), keep the palette (to replace with)
  bool operator==(const Brick&) const = default;
};
// The picker entry and palette that paint `code`; none for a code no entry
// paints (a byte that only a hand-made file holds).
std::optional<Brick> brick_of_code(CellCode code);
// For each of the 256 codes, the code it becomes when `find` is replaced
// with `with` (itself when it is not found). A colourable brick that keeps
// its palette takes `fallback_palette` when the cell had none.
std::array<CellCode, 256> replace_table(Brick find, Brick with, int fallback_palette = 0);
// The board with every code put through the table; gives the cells changed.
int replace_codes(Board& b, const std::array<CellCode, 256>& table);
