/*
 * Merges two edited board sets against their common base and turns the conflicts into text. Each
 * side is aligned to the base on its own. The alignment is then reduced to a partner per base
 * board, and from that to the boards inserted in each gap between base boards. The merge walks the
 * base once, emitting the gap before a board and then the board itself, so the merged set grows in
 * its final order and its current size is the next board's position. Conflicts never stop the
 * merge: ours is kept and the clash is recorded for the report.
 */
#include "files/set_merge.h"

#include <cstdio>

#include "files/set_diff.h"

namespace {

// Per base board, its board on one side or -1; moved boards count as
// removed (and inserted elsewhere), so the partners rise on both sides.
std::vector<int> partners(const SetAlignment& al) {
  std::vector<int> p = al.a_to_b;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (al.moved[i]) p[i] = -1;
  return p;
}

// Per gap g (before base board g, g = base size for the end): the boards of
// one side inserted there, in that side's order.
std::vector<std::vector<int>> insertions(const std::vector<int>& partner, std::size_t side_size) {
  std::vector<char> taken(side_size, 0);
  for (int j : partner)
    if (j >= 0) taken[static_cast<std::size_t>(j)] = 1;
  std::vector<std::vector<int>> gaps(partner.size() + 1);
  std::size_t next_base = 0;  // the base board that follows the side's boards so far
  std::vector<int> base_of(side_size, -1);
  for (std::size_t i = 0; i < partner.size(); ++i)
    if (partner[i] >= 0) base_of[static_cast<std::size_t>(partner[i])] = static_cast<int>(i);
  for (std::size_t j = 0; j < side_size; ++j) {
    // A board with a partner moves the gap on to just after that partner; one without falls in the
    // current gap. With partners {0, 2} and three boards on the side, board 1 goes to gap 1,
    // between base boards 0 and 1. This relies on the partners rising, or the gap would jump
    // backwards.
    if (base_of[j] >= 0) next_base = static_cast<std::size_t>(base_of[j]) + 1;
    else gaps[next_base].push_back(static_cast<int>(j));
  }
  return gaps;
}

std::string hex(std::uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

}  // namespace

MergeResult merge_sets(const BoardBlocks& base, const BoardBlocks& ours, const BoardBlocks& theirs) {
  MergeResult r;
  const std::vector<int> po = partners(align_sets(base, ours));
  const std::vector<int> pt = partners(align_sets(base, theirs));
  const auto ins_o = insertions(po, ours.size());
  const auto ins_t = insertions(pt, theirs.size());

  auto insert_gap = [&](std::size_t g) {
    for (int j : ins_o[g]) r.merged.push_back(ours[static_cast<std::size_t>(j)]);
    // Two empty lists count as the same, so a gap without insertions adds nothing. One differing
    // board or another order makes both lists go in whole.
    bool same = ins_o[g].size() == ins_t[g].size();
    for (std::size_t k = 0; same && k < ins_o[g].size(); ++k)
      same = ours[static_cast<std::size_t>(ins_o[g][k])] == theirs[static_cast<std::size_t>(ins_t[g][k])];
    if (!same)
      for (int j : ins_t[g]) r.merged.push_back(theirs[static_cast<std::size_t>(j)]);
  };

  for (std::size_t i = 0; i < base.size(); ++i) {
    insert_gap(i);
    const BoardBlock& b = base[i];
    const int o = po[i], t = pt[i];
    const bool o_changed = o >= 0 && ours[static_cast<std::size_t>(o)] != b;
    const bool t_changed = t >= 0 && theirs[static_cast<std::size_t>(t)] != b;
    // Read after the gap is filled and before this board is pushed, so it is the index the board
    // gets if it is kept.
    const int here = static_cast<int>(r.merged.size());
    if (o < 0 && t < 0) continue;  // deleted on both sides
    if (o < 0 || t < 0) {
      // Deleted on one side: the deletion wins over no change; against a
      // change it is a conflict, resolved as ours has it.
      const bool other_changed = o < 0 ? t_changed : o_changed;
      if (!other_changed) continue;
      MergeConflict c{o < 0 ? MergeConflict::Kind::deleted_ours : MergeConflict::Kind::deleted_theirs,
                      o < 0 ? -1 : here, static_cast<int>(i)};
      c.ours_board = o;
      c.theirs_board = t;
      c.place = here;
      r.conflicts.push_back(c);
      if (o >= 0) r.merged.push_back(ours[static_cast<std::size_t>(o)]);
      continue;
    }
    const BoardBlock& x = ours[static_cast<std::size_t>(o)];
    const BoardBlock& y = theirs[static_cast<std::size_t>(t)];
    // Also covers a board unchanged on both sides. Past this point theirs has changed and differs
    // from ours.
    if (!t_changed || x == y) {
      r.merged.push_back(x);
      continue;
    }
    if (!o_changed) {
      r.merged.push_back(y);
      continue;
    }
    BoardBlock m = b;
    for (std::size_t k = 0; k < m.size(); ++k) {
      // With base 05, ours 07 and theirs 05 the result is 07; with ours 05 and theirs 09 it is 09;
      // with ours 07 and theirs 09 it is a conflict that keeps 07.
      if (x[k] == y[k] || y[k] == b[k]) m[k] = x[k];
      else if (x[k] == b[k]) m[k] = y[k];
      else {
        m[k] = x[k];
        MergeConflict c{k == 0 ? MergeConflict::Kind::reserved
                        : k == 1 ? MergeConflict::Kind::flags
                                 : MergeConflict::Kind::cell,
                        here, static_cast<int>(i)};
        if (k >= 2) {
          // Cells start after the two header bytes, so k = board_columns + 2 is row 1, column 0.
          c.row = static_cast<int>(k - 2) / board_columns;
          c.col = static_cast<int>(k - 2) % board_columns;
        }
        c.base = b[k];
        c.ours = x[k];
        c.theirs = y[k];
        c.ours_board = o;
        c.theirs_board = t;
        c.place = here;
        r.conflicts.push_back(c);
      }
    }
    r.merged.push_back(m);
  }
  // The gap after the last base board, which the loop does not reach; with an empty base all
  // boards come from here.
  insert_gap(base.size());
  return r;
}

std::string merge_report(const MergeResult& result) {
  std::string out;
  for (const MergeConflict& c : result.conflicts) {
    const std::string base_board = "board " + std::to_string(c.base_board) + " of the base";
    switch (c.kind) {
      case MergeConflict::Kind::deleted_ours:
        out += "conflict: " + base_board + " deleted in ours, changed in theirs: left out\n";
        // Goes on to the next conflict, not just out of the switch: deletions carry no cell
        // position or byte values for the line below.
        continue;
      case MergeConflict::Kind::deleted_theirs:
        out += "conflict: " + base_board + " changed in ours, deleted in theirs: kept as board " +
               std::to_string(c.board) + "\n";
        continue;
      default:
        break;
    }
    out += "conflict: board " + std::to_string(c.board) + " (" + base_board + "), ";
    if (c.kind == MergeConflict::Kind::cell) out += std::to_string(c.row) + "," + std::to_string(c.col);
    else out += c.kind == MergeConflict::Kind::flags ? "flags" : "reserved";
    out += ": base " + hex(c.base) + ", ours " + hex(c.ours) + ", theirs " + hex(c.theirs) + "\n";
  }
  return out;
}
