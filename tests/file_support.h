#pragma once
// Helpers for tests that work on real files: reading and writing them whole,
// the bytes a save gives, a blank one-board set, and a simulated full disk.
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "file_size_cap.h"

// The whole file, or nothing when it cannot be read.
inline std::optional<std::string> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a save of the current set gives.
inline std::string set_bytes() {
  std::ostringstream out;
  write_board_set(out);
  return out.str();
}

inline bool is_blank_single_board() {
  if (!current_board || current_board->prev || current_board->next) return false;
  if (current_board->bonus_flags != 0xFF || current_board->reserved != 0xFF) return false;
  for (std::uint8_t c : current_board->cells)
    if (c != 0xFF) return false;
  return true;
}
