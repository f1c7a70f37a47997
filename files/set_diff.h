#pragma once
// What changed from one board set to another, board by board.
#include <cstdint>
#include <string>
#include <vector>

#include "files/board_blocks.h"
#include "files/set_alignment.h"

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
