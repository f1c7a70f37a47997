#include "files/board_block.h"

BoardBlock block_of_board(const Board& b) {
  BoardBlock block{};
  block[0] = b.reserved;
  block[1] = b.bonus_flags;
  // The block holds the cells row by row, the board column by column.
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) block[2 + board_columns * y + x] = b.cells[x * board_rows + y];
  return block;
}

void fill_board_from_block(Board& b, const BoardBlock& block) {
  b.reserved = block[0];
  b.bonus_flags = block[1];
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) b.cells[x * board_rows + y] = block[2 + board_columns * y + x];
}
