#pragma once
// Counts over a board set: what each board holds, and the shape of the pack.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/board_blocks.h"

// Kinds are the image slots 1 to 13; kind 0 counts cells that hold a code
// that shows no image (neither empty nor a brick). Palettes are 0 to 14 by
// the palette nibble; only 0 to 12 exist, 13 and 14 count codes beyond them.
inline constexpr int stats_kinds = 14;
inline constexpr int stats_palettes = 15;

// Per board the counts are of at most 108 cells: bytes keep the counts of
// 65535 boards in 3 MB.
struct BoardStats {
  std::uint8_t empty = 0;   // empty cells
  std::uint8_t bricks = 0;  // cells that are not empty
  std::array<std::uint8_t, stats_kinds> kinds{};        // cells by kind
  std::array<std::uint8_t, stats_palettes> palettes{};  // coloured cells by palette
  int copy_of = -1;       // the first earlier board with the same 110 bytes, or -1
  int near_copy_of = -1;  // the first board of its group of near copies, or -1
};

// Near copies come in groups, so that a pack of thousands of boards that
// differ in a cell or two (or only in their flags) gives a line per board,
// not one per pair. Going through the boards in order, a board that is not
// an exact copy joins the group of the first earlier board, among those
// that began a group, whose cells differ from its own in at most 3 places;
// a board near none of them begins a group of its own. So every member is
// at most 3 cells from the board that began its group, and the boards that
// began groups are more than 3 cells apart from each other.
struct NearCopy {
  int a, b;   // a: the board that began the group; b: a later board in it
  int cells;  // cells that differ between the two (0: only a header byte does)
};

struct SetStats {
  std::vector<BoardStats> boards;
  int empty_boards = 0;  // boards with every cell empty
  int copies = 0;        // boards that are exact copies of an earlier board
  std::vector<NearCopy> near_copies;  // per member of a group, in board order
  int near_copy_groups = 0;           // groups with a member
  // The board at which the search for near copies stopped, having made its
  // budget of comparisons: boards from there on were not looked at. -1 when
  // every board was.
  int near_copies_stopped_at = -1;
  int empty_cells = 0;
  std::array<int, stats_kinds> kinds{};
  std::array<int, stats_palettes> palettes{};
};

inline constexpr int near_copy_cells = 3;
// The work that the search for near copies may do, in looks at a board
// that began a group (a look that reads both blocks counts 3): about a
// second on any pack. Packs as designers make them need a few looks a
// board; packs of tens of thousands of boards with a few bricks each at
// random, all some 6 cells apart, need a thousand.
inline constexpr long long near_copy_comparisons = 1LL << 27;

SetStats set_stats(const BoardBlocks& boards, long long comparison_budget = near_copy_comparisons);

// The stats as lines of text, one per board and then the pack's.
std::string stats_text(const BoardBlocks& boards, const SetStats& stats);
// The stats as JSON, in the shape the README documents.
std::string stats_json(const BoardBlocks& boards, const SetStats& stats);

// The same in pieces of about a megabyte, each handed to `put` as it is
// made (the JSON of 65535 boards runs to 20 MB); `put` returns false to
// stop, and so do these then.
using StatsSink = std::function<bool(const std::string& piece)>;
bool put_stats_text(const BoardBlocks& boards, const SetStats& stats, const StatsSink& put);
bool put_stats_json(const BoardBlocks& boards, const SetStats& stats, const StatsSink& put);
