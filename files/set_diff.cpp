/*
 * Turns the alignment of two board sets into a list of changes and words that list as a text
 * report. diff_text aligns the sets, has set_changes sort out what differs in reading order, then
 * prints a summary line and one entry per change. Board, row and column numbers in the report
 * count from 0.
 */
#include "files/set_diff.h"

#include <algorithm>
#include <cstdio>

namespace {

void put_hex(std::string& out, std::uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  out += buf;
}

}  // namespace

// The alignment must have been made from these same two sets, since its indexes go into their
// blocks unchecked. Boards paired in place with equal bytes yield no entry.
std::vector<BoardChange> set_changes(const SetAlignment& al, const BoardBlocks& a, const BoardBlocks& b) {
  // Each change with its place in reading order: its position in B, and for
  // a removed board the position in B after the last board of A before it
  // that B still holds in place.
  struct Placed {
    int place, order;
    BoardChange change;
  };
  std::vector<Placed> placed;
  // One past the B position of the last board of A still in place. With A = P, Q, R and B = P, R,
  // pairing P sets it to 1, so the removed Q gets place 1 and comes before any entry for R. A
  // moved board leaves it alone, as its new position says nothing about its old surroundings.
  int next_b = 0;
  for (std::size_t i = 0; i < al.a_to_b.size(); ++i) {
    const int j = al.a_to_b[i];
    if (j < 0) placed.push_back({next_b, 0, {BoardChange::Kind::removed, static_cast<int>(i), -1}});
    else if (!al.moved[i]) next_b = j + 1;
  }
  for (std::size_t j = 0; j < al.b_to_a.size(); ++j) {
    const int i = al.b_to_a[j];
    const int jj = static_cast<int>(j);
    if (i < 0) placed.push_back({jj, 1, {BoardChange::Kind::added, -1, jj}});
    else if (al.moved[static_cast<std::size_t>(i)]) placed.push_back({jj, 1, {BoardChange::Kind::moved, i, jj}});
    else if (a[static_cast<std::size_t>(i)] != b[j]) placed.push_back({jj, 1, {BoardChange::Kind::changed, i, jj}});
  }
  // At one place removals come first; the stable sort keeps several of them in A's order.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& x, const Placed& y) { return x.place != y.place ? x.place < y.place : x.order < y.order; });
  std::vector<BoardChange> changes;
  changes.reserve(placed.size());
  for (const Placed& p : placed) changes.push_back(p.change);
  return changes;
}

std::string diff_text(const BoardBlocks& a, const BoardBlocks& b, const std::string& a_name,
                      const std::string& b_name) {
  const SetAlignment al = align_sets(a, b);
  const std::vector<BoardChange> changes = set_changes(al, a, b);
  if (changes.empty() && a.size() == b.size()) return {};

  // Indexed by the numeric value of the kind, so the summary below depends on the order of that
  // enumeration.
  int counts[4] = {};
  for (const BoardChange& c : changes) ++counts[static_cast<int>(c.kind)];
  std::string out = a_name + " -> " + b_name + ": " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) +
                    " boards; " + std::to_string(counts[1]) + " added, " + std::to_string(counts[0]) + " removed, " +
                    std::to_string(counts[2]) + " moved, " + std::to_string(counts[3]) + " changed\n";
  for (const BoardChange& c : changes) {
    switch (c.kind) {
      case BoardChange::Kind::removed:
        out += "removed board " + std::to_string(c.a) + "\n";
        break;
      case BoardChange::Kind::added:
        out += "added board " + std::to_string(c.b) + "\n";
        break;
      case BoardChange::Kind::moved:
        out += "moved board " + std::to_string(c.a) + " -> " + std::to_string(c.b) + "\n";
        break;
      case BoardChange::Kind::changed: {
        const BoardBlock& x = a[static_cast<std::size_t>(c.a)];
        const BoardBlock& y = b[static_cast<std::size_t>(c.b)];
        out += "changed board " + std::to_string(c.a) + " -> " + std::to_string(c.b);
        if (x[1] != y[1]) {
          out += ": flags ";
          put_hex(out, x[1]);
          out += " -> ";
          put_hex(out, y[1]);
        }
        if (x[0] != y[0]) {
          // The colon is already written when the flags differ too.
          out += x[1] != y[1] ? ", reserved " : ": reserved ";
          put_hex(out, x[0]);
          out += " -> ";
          put_hex(out, y[0]);
        }
        out += '\n';
        for (int k = 0; k < board_cells; ++k) {
          // Cells start after the two leading bytes, flags and reserved, compared above.
          const std::size_t at = static_cast<std::size_t>(2 + k);
          if (x[at] == y[at]) continue;
          out += "  " + std::to_string(k / board_columns) + "," + std::to_string(k % board_columns) + ": ";
          put_hex(out, x[at]);
          out += " -> ";
          put_hex(out, y[at]);
          out += '\n';
        }
        break;
      }
    }
  }
  return out;
}
