#pragma once
// The board set file: a 2-byte big-endian board count, then per board its
// reserved byte, its bonus flags and its 108 cells row by row.
#include <cstdint>
#include <istream>
#include <ostream>

inline constexpr int board_block_size = 110;
inline constexpr long max_file_boards = 65535;

inline constexpr const char* msg_bad_file = "That's not a good file, chief.";

// Replaces the board set with the file's boards (the last one current) and
// returns 1. A count that cannot be read returns 0 and changes nothing; a cut
// board shows the message, leaves one blank board and no document, returns 0.
int read_board_set(std::istream& in);

// Writes the whole set. Returns false without writing a byte when the set
// holds more boards than the count field can name, and false when a write
// failed.
bool write_board_set(std::ostream& out);

// Writes the low 8 * width bits of value, high byte first, in one write.
bool write_be(std::ostream& out, std::uint32_t value, int width);

// Whether the set fits the count field.
bool board_set_fits_file();
