#pragma once
// A board of the game and a set of boards. Nothing here shows a message or
// knows of a screen: a board that cannot be made is a false return.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board_format.h"

// One board of the game, exactly the 110-byte block the board set file holds
// for it: the reserved byte, the bonus flags, then the cells row by row, so
// that loading and saving copy bytes and turn nothing.
struct Board {
  std::uint8_t reserved;
  std::uint8_t bonus_flags;
  std::uint8_t rows[board_cells];  // cell (x, y) is rows[y * 9 + x]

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
  bool operator==(const Board&) const = default;
};
static_assert(sizeof(Board) == board_block_bytes, "a board is its file block, byte for byte");

// Shown by the editor when a board cannot be made.
inline constexpr const char* msg_board_alloc = "Error creating the board, chief.";

// A board set held as one vector of boards, the current board an index into
// it: position and count are free, and a set loads and saves as one run of
// blocks.
class BoardSet {
 public:

  int count() const { return static_cast<int>(boards_.size()); }
  bool empty() const { return boards_.empty(); }
  // The current board's position; -1 when the set is empty.
  int current_index() const { return current_; }
  Board* current_board() { return board_at(current_); }
  const Board* current_board() const { return board_at(current_); }
  // The board at `index`, or null when there is none.
  Board* board_at(int index);
  const Board* board_at(int index) const;
  // The position of a board of this set; count() for any other pointer.
  int board_index(const Board* b) const;
  // Makes the board at `index` current; false (nothing changed) when there is none.
  bool set_current(int index);

  // A blank board by the header-byte rule: it takes the current board's
  // reserved byte and flags, else 0xFF, and every cell is empty.
  Board make_board() const;
  // A new blank board before (insert) or after (append) the current one,
  // made current; false when it cannot be had.
  bool insert_board();
  bool append_board();
  // Puts `b` at `index` (0..count()) and makes it current.
  bool insert_at(int index, const Board& b);
  // Removes the current board; the next, else the previous, else a fresh
  // blank board with its header bytes becomes current.
  bool delete_board();
  // Removes the board at `index` without a replacement; the board after it,
  // else the one before, becomes current; the only board leaves the set empty.
  void remove_at(int index);
  // Swaps the current board with its earlier or later neighbour; it stays
  // current. False at the end of the set, where nothing moves.
  bool move_board_earlier();
  bool move_board_later();
  // Several boards at once, for the steps on a selection: positions are
  // ascending, each named once. The current position is the caller's to
  // set (it is kept within the set).
  // Takes the boards at `gone` out, then puts `come` so that they land at
  // `at` (positions in the set after); gives the boards taken out, in
  // order, or nullopt (nothing changed) for positions that do not fit or
  // boards that cannot be had.
  std::optional<std::vector<Board>> splice_boards(const std::vector<int>& gone, const std::vector<int>& at,
                                                  const std::vector<Board>& come);
  // The boards at `from` go to `to` (as many), in their order; every other
  // board keeps its order. False, with nothing moved, as splice_boards.
  bool move_boards(const std::vector<int>& from, const std::vector<int>& to);
  // Empties the set.
  void clear();
  // Takes `boards` whole, the last one current (the file's rule).
  void assign(std::vector<Board> boards);

  const std::vector<Board>& boards() const { return boards_; }

  // Lets tests reach the out-of-memory path: after `n` more boards made,
  // making a board fails; a negative n means never.
  void set_alloc_limit(long n) { alloc_limit_ = n; }
  // How many boards may still be made.
  long room() const { return alloc_limit_ < 0 ? max_file_boards : alloc_limit_; }
  // Takes `n` boards from the limit; false (nothing taken) when fewer are left.
  bool may_grow(long n = 1);

 private:
  void take_out(const std::vector<int>& gone, std::vector<Board>& taken);
  void put_boards_at(const std::vector<int>& at, const Board* come);
  void keep_current_within();
  std::vector<Board> boards_;
  int current_ = -1;
  long alloc_limit_ = -1;
};
