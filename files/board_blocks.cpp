#include "files/board_blocks.h"

#include <cstring>

#include "files/board_set_file.h"

BoardBlock blank_block() {
  BoardBlock b;
  b.fill(0xFF);
  return b;
}

bool parse_board_set_bytes(std::string_view bytes, BoardBlocks& boards, std::string& why, bool* counted_none) {
  boards.clear();
  if (counted_none) *counted_none = false;
  if (bytes.size() < 2) {
    why = "too short to hold a board count, not a board set file";
    return false;
  }
  const std::size_t count = static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1]);
  if (bytes.size() < board_set_size(count)) {
    why = msg_bad_file;
    return false;
  }
  if (count == 0) {
    boards.push_back(blank_block());
    if (counted_none) *counted_none = true;
    return true;
  }
  boards.resize(count);
  std::memcpy(boards.data(), bytes.data() + 2, board_block_bytes * count);
  return true;
}

std::string board_set_bytes(const BoardBlocks& boards) {
  std::string bytes(board_set_size(boards.size()), '\0');
  bytes[0] = static_cast<char>((boards.size() >> 8) & 0xFF);
  bytes[1] = static_cast<char>(boards.size() & 0xFF);
  if (!boards.empty()) std::memcpy(bytes.data() + 2, boards.data(), board_block_bytes * boards.size());
  return bytes;
}
