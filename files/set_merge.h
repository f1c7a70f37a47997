#pragma once
// A three-way merge of board sets: by board, and within a board by byte.
#include <cstdint>
#include <string>
#include <vector>

#include "files/board_blocks.h"

struct MergeConflict {
  enum class Kind {
    cell,            // a cell changed differently on both sides
    flags,           // the bonus flags changed differently on both sides
    reserved,        // the reserved byte changed differently on both sides
    deleted_ours,    // deleted in ours, changed in theirs: left out, as in ours
    deleted_theirs,  // changed in ours, deleted in theirs: kept, as in ours
  };
  Kind kind;
  int board = -1;       // position in the merged set; -1 when left out
  int base_board = -1;  // position in the base set
  int row = -1, col = -1;
  std::uint8_t base = 0, ours = 0, theirs = 0;
  // The board's position in ours and in theirs (-1 on the side that deleted
  // it), and where it stands in the merged set: for a board left out, the
  // position of the board it would stand before. What a window needs to
  // show the three versions side by side and to put a board back.
  int ours_board = -1, theirs_board = -1;
  int place = -1;
};

struct MergeResult {
  BoardBlocks merged;
  std::vector<MergeConflict> conflicts;
};

// Merges the changes from `base` to `ours` and from `base` to `theirs`.
// Boards are matched to the base as the diff matches them; a moved board
// counts as removed from its old place and inserted at its new one. Per base
// board: a change on one side is taken; the same change on both sides is
// taken once; changes on both sides merge byte by byte, and a byte changed
// differently on both sides is a conflict that keeps ours. Boards inserted by
// one side stay where that side put them; where both sides inserted at the
// same place, ours come first, then theirs (once, when both inserted the
// same boards).
MergeResult merge_sets(const BoardBlocks& base, const BoardBlocks& ours, const BoardBlocks& theirs);

// One line per conflict, naming the board, the row and column (or the
// header byte) and the base, ours and theirs values.
std::string merge_report(const MergeResult& result);
