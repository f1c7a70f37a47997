#pragma once
// Counts over a board set: what each board holds, and the shape of the pack.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/board_blocks.h"

// Kinds are the image slots 1 to 13; kind 0 counts cells that hold a code
// that shows no image (neither empty nor a brick). Palettes are 0 to 14 by
// the palette nibble; only 0 to 12 exist, 13 and 14 count codes beyond them.
inline constexpr int stats_kinds = 14;
inline constexpr int stats_palettes = 15;

// Per board the counts are of at most 108 cells: bytes keep the counts of
// 65535 boards in 2 MB.
struct BoardStats {
  std::uint8_t empty = 0;   // empty cells
  std::uint8_t bricks = 0;  // cells that are not empty
  std::array<std::uint8_t, stats_kinds> kinds{};        // cells by kind
  std::array<std::uint8_t, stats_palettes> palettes{};  // coloured cells by palette
  int copy_of = -1;  // the first earlier board with the same 110 bytes, or -1
};

// Two distinct boards whose cells differ in 1 to 3 places, or whose cells
// are equal while their header bytes are not.
struct NearCopy {
  int a, b;   // positions, a < b; of each group of exact copies only the first appears
  int cells;  // cells that differ
};

struct SetStats {
  std::vector<BoardStats> boards;
  int empty_boards = 0;  // boards with every cell empty
  int copies = 0;        // boards that are exact copies of an earlier board
  std::vector<NearCopy> near_copies;
  int empty_cells = 0;
  std::array<int, stats_kinds> kinds{};
  std::array<int, stats_palettes> palettes{};
};

inline constexpr int near_copy_cells = 3;

SetStats set_stats(const BoardBlocks& boards);

// The stats as lines of text, one per board and then the pack's.
std::string stats_text(const BoardBlocks& boards, const SetStats& stats);
// The stats as JSON, in the shape the README documents.
std::string stats_json(const BoardBlocks& boards, const SetStats& stats);
