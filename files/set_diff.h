#pragma once
// What changed from one board set to another, board by board.
#include <cstdint>
#include <string>
#include <vector>

#include "files/board_blocks.h"

// How the boards of set A correspond to those of set B. A board is matched
// by content first: the same 110 bytes on both sides is the same board, in
// place when it keeps its order among the other matched boards, moved when
// not. Boards left over between two in-place boards are then paired by
// position as one board changed, as long as they are alike.
struct SetAlignment {
  std::vector<int> a_to_b;  // per board of A: its board in B, or -1 (removed)
  std::vector<int> b_to_a;  // per board of B: its board in A, or -1 (added)
  std::vector<bool> moved;  // per board of A: matched by content but out of order
};
SetAlignment align_sets(const BoardBlocks& a, const BoardBlocks& b);

// One line of a diff, positions 0-based: an added board has only `b`, a
// removed one only `a`.
struct BoardChange {
  enum class Kind { removed, added, moved, changed };
  Kind kind;
  int a = -1, b = -1;
};
// The changes in reading order: by position in B, a removed board where it
// would have stood. Boards paired in place with equal content are no change.
std::vector<BoardChange> set_changes(const SetAlignment& alignment, const BoardBlocks& a, const BoardBlocks& b);

// The diff as text: a summary line, then one line per added, removed or moved
// board, and for a changed board a line with its positions and changed
// header bytes followed by one line "  ROW,COL: OLD -> NEW" per changed cell.
// Empty when the sets are equal.
std::string diff_text(const BoardBlocks& a, const BoardBlocks& b, const std::string& a_name,
                      const std::string& b_name);

// Bytes that differ between two blocks.
int block_distance(const BoardBlock& x, const BoardBlock& y);
