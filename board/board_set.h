#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Cells per board: 9 columns by 12 rows, held column by column.
inline constexpr int board_columns = 9;
inline constexpr int board_rows = 12;
inline constexpr int board_cells = board_columns * board_rows;

// One board of the game, its first 110 bytes exactly the block the board set
// file holds for it: the reserved byte, the bonus flags, then the cells row
// by row, so that loading and saving copy bytes and turn nothing.
struct Board {
  std::uint8_t reserved;
  std::uint8_t bonus_flags;
  std::uint8_t rows[board_cells];  // cell (x, y) is rows[y * 9 + x]
  Board* next;
  Board* prev;

  // The editor numbers cells column by column: cell (x, y) is number
  // x * 12 + y, as the board pane, the history and the clipboard name them.
  std::uint8_t& cell(int index) { return rows[row_major(index)]; }
  std::uint8_t cell(int index) const { return rows[row_major(index)]; }
  // Every cell, numbered column by column.
  std::array<std::uint8_t, board_cells> cells_by_column() const {
    std::array<std::uint8_t, board_cells> cells{};
    for (int i = 0; i < board_cells; ++i) cells[static_cast<std::size_t>(i)] = cell(i);
    return cells;
  }
  static constexpr int row_major(int index) { return index % board_rows * board_columns + index / board_rows; }
};
inline constexpr int board_block_bytes = 2 + board_cells;
static_assert(offsetof(Board, rows) + board_cells == board_block_bytes);

// The one board set of the editor is reached through its current board.
extern Board* current_board;

inline constexpr const char* msg_board_alloc = "Error creating the board, chief.";

// A blank board by the header-byte rule, not linked; null (after the
// message) when it cannot be allocated.
Board* make_board();
// A new board before (insert) or after (append) the current one, made current.
int insert_board();
int append_board();
// Removes the current board; the next, else the previous, else a fresh blank
// board becomes current.
void delete_board();
void free_boards();
// Gives back a board that make_board made and that was never linked.
void release_board(Board* b);
Board* first_board();
// Boards before b; with null (or a board not in the set), the board count.
int board_index(const Board* b);
// The current board's position and the board count together, in one walk
// out from the current board: what board_index(current_board) and
// board_index(nullptr) give, both 0 without a current board.
struct BoardPlace {
  int position = 0;
  int count = 0;
};
BoardPlace current_board_place();

// The board at 0-based position `index`, or null when there is none.
Board* board_at(int index);
// Removes the current board without a replacement: the next, else the
// previous board becomes current; the only board leaves the set empty.
void remove_board();
// Swaps the current board with its previous (earlier) or next (later)
// neighbour; it stays current. 0 at the end of the set, where nothing moves.
int move_board_earlier();
int move_board_later();
// Goes up by one every time free_boards runs, that is whenever the whole set
// is replaced or released.
unsigned long board_set_generation();

// Lets tests reach the out-of-memory path: after `n` more successful
// allocations every allocation fails; a negative n means never.
void set_board_alloc_limit(long n);
