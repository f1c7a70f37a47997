/*
 * Builds a blank board's block and the file bytes of a whole set in memory.
 */
#include "files/board_blocks.h"

#include <cstring>

BoardBlock blank_block() {
  BoardBlock b;
  b.fill(0xFF);
  return b;
}

std::string board_set_bytes(const BoardBlocks& boards) {
  std::string bytes(board_set_size(boards.size()), '\0');
  // High byte first: 300 boards give 0x01, 0x2C.
  bytes[0] = static_cast<char>((boards.size() >> 8) & 0xFF);
  bytes[1] = static_cast<char>(boards.size() & 0xFF);
  if (!boards.empty()) std::memcpy(bytes.data() + 2, boards.data(), board_block_bytes * boards.size());
  return bytes;
}
