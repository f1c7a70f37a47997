#include "files/board_block.h"

#include <cstring>

// A board's first bytes are its block of the file.
BoardBlock block_of_board(const Board& b) {
  BoardBlock block;
  std::memcpy(block.data(), &b, board_block_bytes);
  return block;
}

void fill_board_from_block(Board& b, const BoardBlock& block) { std::memcpy(&b, block.data(), board_block_bytes); }
