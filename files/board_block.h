#pragma once
// One board as the 110-byte block that the board set file holds for it: the
// reserved byte, the bonus flags, then the 108 cells row by row.
#include <array>
#include <cstdint>

#include "board/board_set.h"

using BoardBlock = std::array<std::uint8_t, board_block_bytes>;

BoardBlock block_of_board(const Board& b);
// Fills the board's reserved byte, bonus flags and cells; its links stay.
void fill_board_from_block(Board& b, const BoardBlock& block);
