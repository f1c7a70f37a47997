#pragma once
// The board set file: a 2-byte big-endian board count, then per board its
// reserved byte, its bonus flags and its 108 cells row by row. A board in
// memory is its block, so a set is written with one write. The one reader
// of such files is files/board_set_read.h. Nothing here shows a message.
#include <cstdint>
#include <ostream>
#include <vector>

#include "board/board_set.h"

inline constexpr const char* msg_bad_file = "That's not a good file, chief.";

// Writes the whole set. Returns false without writing a byte when the set
// holds more boards than the count field can name, and false when a write
// failed.
bool write_board_set(std::ostream& out, const std::vector<Board>& boards);

// Writes the low 8 * width bits of value, high byte first, in one write.
bool write_be(std::ostream& out, std::uint32_t value, int width);

// Whether a set of `count` boards fits the count field.
inline bool board_set_fits_file(long count) { return count <= max_file_boards; }
