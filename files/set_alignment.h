#pragma once
// How the boards of one set correspond to those of another: the cheapest
// way to edit set A into set B, board by board, in order. The diff shows it
// and the three-way merge builds on it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/board_blocks.h"

// What each step of the edit costs. Pairing a board of A with a board of B
// costs the bytes of their blocks that differ (0 when equal, at most 110);
// leaving a board unpaired, removed from A or added in B, costs
// `unpaired_cost`. Since 110 < 2 x 56, a board changed where it stands is
// always a change of that board, never a removal and an addition; a run of
// copies with a few cells painted here and there stays paired in place,
// since shifting it by one board would cost at least 112.
inline constexpr int unpaired_cost = 56;

// How many cells of the cost table the alignment may fill: two unrelated
// sets of 65535 boards stop here, after a few seconds, and take the best
// alignment found within it. A table cell keeps 2 bits, so this is 16 MiB.
inline constexpr std::size_t alignment_cell_budget = std::size_t{1} << 26;

struct SetAlignment {
  std::vector<int> a_to_b;  // per board of A: its board in B, or -1 (removed)
  std::vector<int> b_to_a;  // per board of B: its board in A, or -1 (added)
  // Per board of A: removed from its place and added elsewhere with the
  // same 110 bytes. Only the diff's wording: for the alignment and the
  // merge such a board is removed and added.
  std::vector<bool> moved;
  long cost = 0;       // of the alignment, moves counted as removed and added
  bool whole = true;   // false when the table reached its budget: the best
                       // alignment within it, perhaps not the cheapest
};

// The cheapest alignment of A with B. Among alignments of equal cost, the
// one taken is found from the end of both sets, preferring at each step to
// pair the last boards, then to remove A's last board, then to add B's.
//
// The cost table is filled in a band of diagonals around the one that ends
// at the last boards of both sets, widened until the cheapest path inside
// the band costs less than any path that leaves it could: every step off a
// diagonal costs 56, and a path that reaches diagonal k (j - i = k) has
// taken at least |k| + |k - (|B| - |A|)| of them. Inside the band the costs
// and the path are those of the whole table; its width follows from the
// cost, so two sets 100 boards apart fill a few diagonals.
SetAlignment align_sets(const BoardBlocks& a, const BoardBlocks& b,
                        std::size_t cell_budget = alignment_cell_budget);

// Bytes that differ between two blocks.
int block_distance(const BoardBlock& x, const BoardBlock& y);
