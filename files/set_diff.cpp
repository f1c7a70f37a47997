#include "files/set_diff.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace {

std::string_view key_of(const BoardBlock& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Gaps whose unmatched boards are fewer than this many pairs are aligned by
// least cost; larger ones pair up in order.
constexpr std::size_t small_gap_pairs = 40000;
// What leaving a board unpaired costs in the gap alignment, against the
// number of differing bytes for pairing it: two boards that differ in more
// than twice this are shown as removed and added rather than changed.
constexpr int unpaired_cost = 40;

// The positions (indices into `pairs`) of a longest run of pairs whose A
// positions rise, with the pairs taken in the order of B.
std::vector<std::size_t> longest_rising(const std::vector<std::pair<int, int>>& pairs) {
  std::vector<std::size_t> tails;  // per length - 1: the pair that ends the best run of that length
  std::vector<std::size_t> before(pairs.size(), static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int a = pairs[i].first;
    const auto at = std::lower_bound(tails.begin(), tails.end(), a,
                                     [&](std::size_t t, int value) { return pairs[t].first < value; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) tails.push_back(i);
    else *at = i;
  }
  std::vector<std::size_t> run(tails.size());
  std::size_t k = tails.empty() ? 0 : tails.back();
  for (std::size_t n = tails.size(); n-- > 0;) {
    run[n] = k;
    k = before[k];
  }
  return run;
}

// Pairs the unmatched boards of one gap: by least cost (pairing costs the
// differing bytes, leaving a board unpaired `unpaired_cost`) while the gap is
// small, else in order.
void pair_gap(const BoardBlocks& a, const BoardBlocks& b, const std::vector<int>& ga, const std::vector<int>& gb,
              SetAlignment& out) {
  if (ga.empty() || gb.empty()) return;
  const std::size_t n = ga.size(), m = gb.size();
  if (n * m > small_gap_pairs) {
    for (std::size_t i = 0; i < std::min(n, m); ++i) {
      out.a_to_b[static_cast<std::size_t>(ga[i])] = gb[i];
      out.b_to_a[static_cast<std::size_t>(gb[i])] = ga[i];
    }
    return;
  }
  // cost[i][j]: the least cost of the first i boards of A's gap against the
  // first j of B's.
  std::vector<int> cost((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return cost[i * (m + 1) + j]; };
  for (std::size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i) * unpaired_cost;
  for (std::size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j) * unpaired_cost;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      at(i, j) = std::min({at(i - 1, j) + unpaired_cost, at(i, j - 1) + unpaired_cost,
                           at(i - 1, j - 1) + block_distance(a[static_cast<std::size_t>(ga[i - 1])],
                                                             b[static_cast<std::size_t>(gb[j - 1])])});
  for (std::size_t i = n, j = m; i > 0 && j > 0;) {
    const int pair_cost = block_distance(a[static_cast<std::size_t>(ga[i - 1])], b[static_cast<std::size_t>(gb[j - 1])]);
    if (at(i, j) == at(i - 1, j - 1) + pair_cost && pair_cost < 2 * unpaired_cost) {
      out.a_to_b[static_cast<std::size_t>(ga[i - 1])] = gb[j - 1];
      out.b_to_a[static_cast<std::size_t>(gb[j - 1])] = ga[i - 1];
      --i, --j;
    } else if (at(i, j) == at(i - 1, j) + unpaired_cost) {
      --i;
    } else {
      --j;
    }
  }
}

void put_hex(std::string& out, std::uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  out += buf;
}

}  // namespace

int block_distance(const BoardBlock& x, const BoardBlock& y) {
  int d = 0;
  for (std::size_t i = 0; i < x.size(); ++i) d += x[i] != y[i];
  return d;
}

namespace {

// The boards of A by content, for step 1 of the alignment: a table of
// slots probed in a row from the content's hash, with the hash kept in the
// slot. On 65535 boards a map of nodes spent most of the diff's time on
// cache misses.
class ContentTable {
 public:
  struct Slot {
    std::uint64_t hash = 0;
    const BoardBlock* block = nullptr;  // null: a free slot
    int next_a = -1;
    int in_a = 0, in_b = 0;
  };
  explicit ContentTable(const BoardBlocks& a) {
    std::size_t size = 16;
    while (size < 2 * a.size() + 2) size *= 2;
    slots_.resize(size);
  }
  // The slot of `block`'s content; a free one is taken for it with `add`,
  // else the spare slot (which counts no board) is given for a content
  // that is not there.
  Slot& slot(const BoardBlock& block, bool add) {
    const std::uint64_t h = std::hash<std::string_view>{}(key_of(block));
    for (std::size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[at];
      if (!s.block) {
        if (!add) {
          spare_ = Slot{};
          return spare_;
        }
        s.hash = h;
        s.block = &block;
        return s;
      }
      if (s.hash == h && *s.block == block) return s;
    }
  }

 private:
  std::vector<Slot> slots_;
  Slot spare_;
};

// Calls `gap(ga, gb)` with the boards of A and of B that are still unmatched
// between each two consecutive pairs of `anchors` (rising on both sides), and
// before the first and after the last.
template <class Gap>
void for_each_gap(const SetAlignment& al, std::vector<std::pair<int, int>> anchors, Gap gap) {
  anchors.emplace_back(static_cast<int>(al.a_to_b.size()), static_cast<int>(al.b_to_a.size()));
  int prev_a = -1, prev_b = -1;
  std::vector<int> ga, gb;
  for (const auto& [ai, bj] : anchors) {
    ga.clear();
    gb.clear();
    for (int i = prev_a + 1; i < ai; ++i)
      if (al.a_to_b[static_cast<std::size_t>(i)] < 0) ga.push_back(i);
    for (int j = prev_b + 1; j < bj; ++j)
      if (al.b_to_a[static_cast<std::size_t>(j)] < 0) gb.push_back(j);
    gap(ga, gb);
    prev_a = ai;
    prev_b = bj;
  }
}

// Pairs each listed board of B with the first listed board of A of the same
// content, in the order of B; with `rising`, only after the last board of A
// paired so far.
std::vector<std::pair<int, int>> pair_by_content(const BoardBlocks& a, const BoardBlocks& b, const std::vector<int>& ga,
                                                 const std::vector<int>& gb, bool rising) {
  std::vector<std::pair<int, int>> pairs;
  if (ga.empty() || gb.empty()) return pairs;
  std::unordered_map<std::string_view, std::vector<int>> of_a;  // content -> boards of A, last first
  for (auto it = ga.rbegin(); it != ga.rend(); ++it) of_a[key_of(a[static_cast<std::size_t>(*it)])].push_back(*it);
  int last = -1;
  for (int j : gb) {
    const auto it = of_a.find(key_of(b[static_cast<std::size_t>(j)]));
    if (it == of_a.end()) continue;
    std::vector<int>& left = it->second;
    while (rising && !left.empty() && left.back() <= last) left.pop_back();
    if (left.empty()) continue;
    pairs.emplace_back(left.back(), j);
    last = left.back();
    left.pop_back();
  }
  return pairs;
}

}  // namespace

// The alignment works in linear-ish steps:
// 1. Contents that occur as often in A as in B pair up, the k-th with the
//    k-th. Of those pairs, the longest run that keeps its order on both sides
//    (a longest increasing subsequence, n log n) stays in place; the other
//    pairs are moves. Inserting a board at the front shifts every pair by one
//    and keeps their order: one added board, nothing else.
// 2. Between two in-place pairs, the unmatched boards of equal content pair
//    up in order, and stay in place too: a board copied elsewhere in the set
//    and then changed is matched where it stands, not to its copy.
// 3. Boards still unmatched that have an equal board on the other side are
//    moves.
// 4. Between two in-place pairs, the boards of A and of B still unmatched
//    are paired as changed boards (see pair_gap); the rest are removed from
//    A or added in B.
SetAlignment align_sets(const BoardBlocks& a, const BoardBlocks& b) {
  SetAlignment out;
  out.a_to_b.assign(a.size(), -1);
  out.b_to_a.assign(b.size(), -1);
  out.moved.assign(a.size(), false);
  auto link = [&](int i, int j, bool moved) {
    out.a_to_b[static_cast<std::size_t>(i)] = j;
    out.b_to_a[static_cast<std::size_t>(j)] = i;
    out.moved[static_cast<std::size_t>(i)] = moved;
  };

  // Step 1. Per content: how often it occurs on each side, and the next of
  // its boards in A not yet paired, along a chain of its boards in order.
  ContentTable contents(a);
  std::vector<int> next_same(a.size(), -1);
  for (std::size_t i = a.size(); i-- > 0;) {
    ContentTable::Slot& c = contents.slot(a[i], true);
    next_same[i] = c.next_a;
    c.next_a = static_cast<int>(i);
    ++c.in_a;
  }
  std::vector<ContentTable::Slot*> of_b(b.size());
  for (std::size_t j = 0; j < b.size(); ++j)
    if ((of_b[j] = &contents.slot(b[j], false))->in_a) ++of_b[j]->in_b;
  std::vector<std::pair<int, int>> pairs;  // (a, b) in the order of b
  for (std::size_t j = 0; j < b.size(); ++j) {
    ContentTable::Slot& c = *of_b[j];
    if (!c.in_a || c.in_a != c.in_b) continue;
    const int i = c.next_a;
    c.next_a = next_same[static_cast<std::size_t>(i)];
    pairs.emplace_back(i, static_cast<int>(j));
  }
  std::vector<bool> in_place(pairs.size(), false);
  for (std::size_t k : longest_rising(pairs)) in_place[k] = true;
  std::vector<std::pair<int, int>> anchors;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    link(pairs[k].first, pairs[k].second, !in_place[k]);
    if (in_place[k]) anchors.push_back(pairs[k]);
  }
  pairs.clear();

  // Step 2.
  std::vector<std::pair<int, int>> more;
  for_each_gap(out, anchors, [&](const std::vector<int>& ga, const std::vector<int>& gb) {
    for (const auto& [i, j] : pair_by_content(a, b, ga, gb, true)) {
      link(i, j, false);
      more.emplace_back(i, j);
    }
  });
  if (!more.empty()) {
    anchors.insert(anchors.end(), more.begin(), more.end());
    std::sort(anchors.begin(), anchors.end());
  }

  // Step 3.
  std::vector<int> left_a, left_b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (out.a_to_b[i] < 0) left_a.push_back(static_cast<int>(i));
  for (std::size_t j = 0; j < b.size(); ++j)
    if (out.b_to_a[j] < 0) left_b.push_back(static_cast<int>(j));
  for (const auto& [i, j] : pair_by_content(a, b, left_a, left_b, false)) link(i, j, true);

  // Step 4.
  for_each_gap(out, anchors, [&](const std::vector<int>& ga, const std::vector<int>& gb) { pair_gap(a, b, ga, gb, out); });
  return out;
}

std::vector<BoardChange> set_changes(const SetAlignment& al, const BoardBlocks& a, const BoardBlocks& b) {
  // Each change with its place in reading order: its position in B, and for
  // a removed board the position in B after the last board of A before it
  // that B still holds in place.
  struct Placed {
    int place, order;
    BoardChange change;
  };
  std::vector<Placed> placed;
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
          out += x[1] != y[1] ? ", reserved " : ": reserved ";
          put_hex(out, x[0]);
          out += " -> ";
          put_hex(out, y[0]);
        }
        out += '\n';
        for (int k = 0; k < board_cells; ++k) {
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
