/*
 * Writes a board set to a stream: a two-byte count, then the boards' memory as it stands.
 */
#include "files/board_set_file.h"

static_assert(sizeof(Board) == board_block_bytes, "a board is written as its block");

bool write_board_set(std::ostream& out, const std::vector<Board>& boards) {
  const auto n = static_cast<long>(boards.size());
  if (!board_set_fits_file(n)) return false;
  write_be(out, static_cast<std::uint32_t>(n), 2);
  out.write(reinterpret_cast<const char*>(boards.data()), static_cast<std::streamsize>(n) * board_block_bytes);
  return static_cast<bool>(out);
}

// `width` may be at most 4, the size of `bytes`. With width 2, 300 is shifted by 8, then 0: 0x01,
// 0x2C.
bool write_be(std::ostream& out, std::uint32_t value, int width) {
  char bytes[4];
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  out.write(bytes, width);
  return static_cast<bool>(out);
}
