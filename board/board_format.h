#pragma once
// The board set file's sizes and limits, in one place: a 2-byte big-endian
// board count, then one 110-byte block per board (the reserved byte, the
// bonus flags, the cells row by row). Everything that reads, writes, checks
// or bounds such a file takes its numbers from here.
#include <cstddef>

// Cells per board: 9 columns by 12 rows.
inline constexpr int board_columns = 9;
inline constexpr int board_rows = 12;
inline constexpr int board_cells = board_columns * board_rows;

// The count field before the blocks.
inline constexpr int board_count_bytes = 2;
// One board's block: the reserved byte, the bonus flags, the cells.
inline constexpr int board_block_bytes = 2 + board_cells;
// The most boards the count field can name.
inline constexpr int max_file_boards = 65535;
// The most bytes a board set file can hold: the count and 65535 blocks.
inline constexpr std::size_t max_board_set_bytes =
    board_count_bytes + static_cast<std::size_t>(board_block_bytes) * max_file_boards;
// The most bytes read of a file that should hold a board set, a database
// among them (its header, record list and high-score table beside the
// boards): a larger file holds no board set and is not read further.
inline constexpr std::size_t max_board_file_bytes = max_board_set_bytes + 64 * 1024;
