#include "files/set_stats.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "board/cell_codes.h"
#include "files/set_alignment.h"

namespace {

constexpr const char* flag_names[8] = {"50 Points",   "Decelerate", "Clone",        "Permeate",
                                       "Enlarge Paddle", "Extra Life", "Extra Points", "Detonate"};

// Near copies are found without comparing every pair. The 108 cells are
// dealt into 6 parts by position modulo 6, so each part takes cells from every
// row and a region that many boards leave empty fills no part. Two boards
// that differ in at most 3 cells agree on at least 3 of the 6 parts, so they
// share the key of one of the 20 ways to choose 3 parts. A board is compared
// only with the boards that began a group and share one of its keys.
constexpr int parts = 6;
constexpr int choices = 20;  // ways to choose 3 parts of 6

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::array<std::uint64_t, parts> part_hashes(const BoardBlock& b) {
  std::array<std::uint64_t, parts> h{};
  for (int p = 0; p < parts; ++p) {
    std::uint64_t v = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(p + 1);
    for (int k = p; k < board_cells; k += parts) v = (v ^ b[static_cast<std::size_t>(2 + k)]) * 0x100000001B3ULL;
    h[static_cast<std::size_t>(p)] = mix(v);
  }
  return h;
}

// Which cells hold a brick, a bit per cell: two boards that differ in at
// most 3 cells differ in at most 3 of these bits. Boards with a few bricks
// each, which agree on most of their empty cells and so share buckets,
// are mostly told apart by this alone, without reading their blocks.
using Sketch = std::array<std::uint64_t, 2>;

Sketch cells_sketch(const BoardBlock& b) {
  Sketch bits{};
  for (int k = 0; k < board_cells; ++k)
    if (b[static_cast<std::size_t>(2 + k)] != empty_cell) bits[static_cast<std::size_t>(k / 64)] |= std::uint64_t{1} << (k % 64);
  return bits;
}

int bit_count(std::uint64_t v) {
  // Counted 2, 4, 8... at a time: a call into the runtime on processors
  // without a population count.
  v -= (v >> 1) & 0x5555555555555555ULL;
  v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

int sketch_distance(const Sketch& x, const Sketch& y) { return bit_count(x[0] ^ y[0]) + bit_count(x[1] ^ y[1]); }

// The cells that differ between two boards: the bytes of their blocks that
// differ, less their header bytes.
int cell_distance(const BoardBlock& x, const BoardBlock& y) {
  return block_distance(x, y) - (x[0] != y[0]) - (x[1] != y[1]);
}

// Sorts by the high 48 bits, 16 bits at a time from the lowest (a radix
// sort): the 20 sorts of 65535 keys took a fifth of the time with std::sort.
void sort_by_key(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
  std::vector<std::uint32_t> counts(65536);
  for (int shift = 16; shift < 64; shift += 16) {
    std::fill(counts.begin(), counts.end(), 0);
    for (std::uint64_t k : keys) ++counts[(k >> shift) & 0xFFFF];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : counts) sum += std::exchange(c, sum);
    for (std::uint64_t k : keys) scratch[counts[(k >> shift) & 0xFFFF]++] = k;
    keys.swap(scratch);
  }
}

// Per board of `boards` (listed by their positions in the set) and per way
// of choosing 3 parts, the number of its bucket: the boards that agree on
// those parts share it. A board alone in its bucket gets -1.
std::vector<std::int32_t> buckets_of(const std::vector<std::array<std::uint64_t, parts>>& hashes) {
  const std::size_t n = hashes.size();
  std::vector<std::int32_t> bucket(choices * n, -1);
  // Per board the key in the high 48 bits and the board's place in `boards`
  // (below 65536) in the low 16: one number sorts faster than a pair.
  // Boards whose keys collide without sharing the parts are told apart when
  // their cells are compared.
  std::vector<std::uint64_t> keyed(n), scratch(n);
  constexpr std::uint64_t low = 0xFFFF;
  int choice = 0;
  for (int p = 0; p < parts; ++p)
    for (int q = p + 1; q < parts; ++q)
      for (int s = q + 1; s < parts; ++s, ++choice) {
        for (std::size_t u = 0; u < n; ++u)
          keyed[u] = (mix(hashes[u][p] ^ mix(hashes[u][q] + 1) ^ mix(hashes[u][s] + 2) ^ static_cast<std::uint64_t>(choice)) &
                      ~low) |
                     u;
        sort_by_key(keyed, scratch);
        for (std::size_t g = 0; g < n;) {
          std::size_t e = g + 1;
          while (e < n && (keyed[e] & ~low) == (keyed[g] & ~low)) ++e;
          if (e - g > 1)
            for (std::size_t i = g; i < e; ++i)
              bucket[static_cast<std::size_t>(choice) * n + (keyed[i] & low)] = static_cast<std::int32_t>(choice * n + g);
          g = e;
        }
      }
  return bucket;
}

bool same_cells(const BoardBlock& x, const BoardBlock& y) { return std::memcmp(x.data() + 2, y.data() + 2, board_cells) == 0; }

// Puts the boards that are not exact copies (`unique`, in set order) into
// groups of near copies, within `budget` comparisons.
void group_near_copies(const BoardBlocks& set, const std::vector<int>& unique, long long budget, SetStats& st) {
  // Boards whose cells equal those of an earlier board (their header bytes
  // differ) are in that board's group, without a search: what is near one
  // is near the other. They are found by sorting on a hash of all 6 parts,
  // which keeps boards of one hash in set order.
  std::vector<std::array<std::uint64_t, parts>> all_hashes(unique.size());
  std::vector<std::uint64_t> keyed(unique.size()), scratch(unique.size());
  constexpr std::uint64_t low = 0xFFFF;
  for (std::size_t u = 0; u < unique.size(); ++u) {
    all_hashes[u] = part_hashes(set[static_cast<std::size_t>(unique[u])]);
    std::uint64_t h = 0;
    for (std::uint64_t part : all_hashes[u]) h = mix(h ^ part);
    keyed[u] = (h & ~low) | u;
  }
  sort_by_key(keyed, scratch);
  std::vector<int> twin_of(set.size(), -1);
  std::vector<int> firsts;  // of one run of equal hashes: the boards with cells unlike those before
  for (std::size_t g = 0; g < keyed.size();) {
    std::size_t e = g + 1;
    while (e < keyed.size() && (keyed[e] & ~low) == (keyed[g] & ~low)) ++e;
    firsts.clear();
    for (std::size_t i = g; i < e; ++i) {
      const int b = unique[keyed[i] & low];
      for (int f : firsts)
        if (same_cells(set[static_cast<std::size_t>(f)], set[static_cast<std::size_t>(b)])) {
          twin_of[static_cast<std::size_t>(b)] = f;
          break;
        }
      if (twin_of[static_cast<std::size_t>(b)] < 0) firsts.push_back(b);
    }
    g = e;
  }
  std::vector<int> searched;
  std::vector<std::array<std::uint64_t, parts>> hashes;
  for (std::size_t u = 0; u < unique.size(); ++u)
    if (twin_of[static_cast<std::size_t>(unique[u])] < 0) {
      searched.push_back(unique[u]);
      hashes.push_back(all_hashes[u]);
    }
  all_hashes = {};
  const std::vector<std::int32_t> bucket = buckets_of(hashes);
  hashes = {};
  const std::size_t n = searched.size();
  // The boards that began a group, per bucket in set order: bucket k (the
  // number of its first board in its choice's order) keeps them from
  // slot k on, `filled[k]` of them.
  const std::unique_ptr<std::int32_t[]> slots(new std::int32_t[choices * n]);  // written before read
  std::vector<std::int32_t> filled(choices * n, 0);
  std::vector<int> place(set.size(), -1), seen(set.size(), -1);
  std::vector<Sketch> sketch(set.size());
  for (std::size_t u = 0; u < n; ++u) {
    const int b = searched[u];
    place[static_cast<std::size_t>(b)] = static_cast<int>(u);
    sketch[static_cast<std::size_t>(b)] = cells_sketch(set[static_cast<std::size_t>(b)]);
  }

  std::vector<bool> began(set.size(), false), has_member(set.size(), false);
  long long made = 0;
  for (int b : unique) {
    const BoardBlock& board = set[static_cast<std::size_t>(b)];
    int leader = -1;
    if (const int twin = twin_of[static_cast<std::size_t>(b)]; twin >= 0) {
      leader = began[static_cast<std::size_t>(twin)] ? twin : st.boards[static_cast<std::size_t>(twin)].near_copy_of;
    } else {
      const std::size_t u = static_cast<std::size_t>(place[static_cast<std::size_t>(b)]);
      if (made > budget) {
        st.near_copies_stopped_at = b;
        break;
      }
      const Sketch mine = sketch[static_cast<std::size_t>(b)];
      for (int c = 0; c < choices; ++c) {
        const std::int32_t k = bucket[static_cast<std::size_t>(c) * n + u];
        if (k < 0) continue;
        // Each bucket's boards rise, so it is read only up to the best
        // board found so far.
        const std::int32_t* at = slots.get() + k;
        for (const std::int32_t* end = at + filled[static_cast<std::size_t>(k)]; at < end; ++at) {
          const int other = *at;
          if (leader >= 0 && other >= leader) break;
          ++made;
          if (seen[static_cast<std::size_t>(other)] == b) continue;
          seen[static_cast<std::size_t>(other)] = b;
          if (sketch_distance(mine, sketch[static_cast<std::size_t>(other)]) > near_copy_cells) continue;
          made += 2;  // reading the other block costs some two looks
          if (cell_distance(board, set[static_cast<std::size_t>(other)]) <= near_copy_cells) {
            leader = other;
            break;
          }
        }
      }
      if (leader < 0) {
        began[static_cast<std::size_t>(b)] = true;
        for (int c = 0; c < choices; ++c) {
          const std::int32_t k = bucket[static_cast<std::size_t>(c) * n + u];
          if (k >= 0) slots[static_cast<std::size_t>(k + filled[static_cast<std::size_t>(k)]++)] = b;
        }
      }
    }
    if (leader < 0) continue;
    st.boards[static_cast<std::size_t>(b)].near_copy_of = leader;
    st.near_copies.push_back({leader, b, cell_distance(board, set[static_cast<std::size_t>(leader)])});
    if (!has_member[static_cast<std::size_t>(leader)]) {
      has_member[static_cast<std::size_t>(leader)] = true;
      ++st.near_copy_groups;
    }
  }
}

void put_hex(std::string& out, std::uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  out += buf;
}

template <class T, std::size_t N>
void put_array(std::string& out, const std::array<T, N>& values) {
  out += '[';
  for (std::size_t i = 0; i < N; ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}

// "1:3 5:2" for the nonzero counts, or "-".
template <class T, std::size_t N>
std::string nonzero(const std::array<T, N>& values) {
  std::string s;
  for (std::size_t i = 0; i < N; ++i)
    if (values[i]) {
      if (!s.empty()) s += ' ';
      s += std::to_string(i);
      s += ':';
      s += std::to_string(values[i]);
    }
  return s.empty() ? "-" : s;
}

std::string flag_list(std::uint8_t flags) {
  std::string s;
  for (int bit = 0; bit < 8; ++bit)
    if (flags & (1 << bit)) s += std::string(s.empty() ? "" : ", ") + flag_names[bit];
  return s.empty() ? "none" : s;
}

}  // namespace

SetStats set_stats(const BoardBlocks& boards, long long comparison_budget) {
  SetStats st;
  st.boards.resize(boards.size());
  std::unordered_map<std::string_view, int> seen;
  seen.reserve(boards.size());
  std::vector<int> unique;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const BoardBlock& b = boards[i];
    BoardStats& s = st.boards[i];
    for (std::size_t k = 2; k < b.size(); ++k) {
      const CellCode c = b[k];
      if (c == empty_cell) {
        ++s.empty;
        continue;
      }
      const DecodedCell d = decode_cell(c);
      ++s.kinds[static_cast<std::size_t>(d.slot)];
      if (d.palette >= 0) ++s.palettes[static_cast<std::size_t>(d.palette)];
    }
    s.bricks = static_cast<std::uint8_t>(board_cells - s.empty);
    const auto [it, fresh] =
        seen.try_emplace(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), static_cast<int>(i));
    if (fresh) unique.push_back(static_cast<int>(i));
    else {
      s.copy_of = it->second;
      ++st.copies;
    }
    st.empty_boards += s.empty == board_cells;
    st.empty_cells += s.empty;
    for (int k = 0; k < stats_kinds; ++k) st.kinds[k] += s.kinds[k];
    for (int p = 0; p < stats_palettes; ++p) st.palettes[p] += s.palettes[p];
  }
  group_near_copies(boards, unique, comparison_budget, st);
  return st;
}

namespace {

// Hands `out` to `put` once it holds about a megabyte.
bool spill(std::string& out, const StatsSink& put, bool last = false) {
  if (!last && out.size() < 1000 * 1000) return true;
  const bool ok = put(out);
  out.clear();
  return ok;
}

}  // namespace

bool put_stats_text(const BoardBlocks& boards, const SetStats& st, const StatsSink& put) {
  std::string out;
  out.reserve(1100 * 1000);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const BoardStats& s = st.boards[i];
    out += "board " + std::to_string(i) + "  flags ";
    put_hex(out, boards[i][1]);
    out += " (" + flag_list(boards[i][1]) + ")  bricks " + std::to_string(s.bricks) + "  empty " +
           std::to_string(s.empty) + "  kinds " + nonzero(s.kinds) + "  palettes " + nonzero(s.palettes);
    if (s.copy_of >= 0) out += "  copy of " + std::to_string(s.copy_of);
    if (s.near_copy_of >= 0) out += "  near copy of " + std::to_string(s.near_copy_of);
    out += '\n';
    if (!spill(out, put)) return false;
  }
  out += "pack: " + std::to_string(boards.size()) + " boards, " + std::to_string(st.empty_boards) + " empty, " +
         std::to_string(st.copies) + " exact copies, " + std::to_string(st.near_copies.size()) + " near copies in " +
         std::to_string(st.near_copy_groups) + " group" + (st.near_copy_groups == 1 ? "" : "s") +
         " (at most 3 cells from the board that began their group)\n";
  if (st.near_copies_stopped_at >= 0)
    out += "pack near copies looked for up to board " + std::to_string(st.near_copies_stopped_at) +
           " only: the search stops after about a second of work\n";
  out += "pack kinds " + nonzero(st.kinds) + "\n";
  out += "pack palettes " + nonzero(st.palettes) + "\n";
  out += "pack empty cells " + std::to_string(st.empty_cells) + "\n";
  for (const NearCopy& n : st.near_copies) {
    out += "near copy: board " + std::to_string(n.a) + " and board " + std::to_string(n.b) + ", " +
           std::to_string(n.cells) + " cell" + (n.cells == 1 ? "" : "s") + " apart\n";
    if (!spill(out, put)) return false;
  }
  return spill(out, put, true);
}

bool put_stats_json(const BoardBlocks& boards, const SetStats& st, const StatsSink& put) {
  std::string out = "{\"format\":\"zelm-stats\",\"version\":2,\"board_count\":" + std::to_string(boards.size()) +
                    ",\n\"boards\":[";
  out.reserve(1100 * 1000);
  auto number_or_null = [](int v) { return v < 0 ? std::string("null") : std::to_string(v); };
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const BoardStats& s = st.boards[i];
    out += i ? ",\n" : "\n";
    out += "{\"board\":" + std::to_string(i) + ",\"flags\":" + std::to_string(boards[i][1]) +
           ",\"reserved\":" + std::to_string(boards[i][0]) + ",\"bonus\":[";
    bool first = true;
    for (int bit = 0; bit < 8; ++bit)
      if (boards[i][1] & (1 << bit)) {
        out += std::string(first ? "" : ",") + "\"" + flag_names[bit] + "\"";
        first = false;
      }
    out += "],\"bricks\":" + std::to_string(s.bricks) + ",\"empty\":" + std::to_string(s.empty) + ",\"kinds\":";
    put_array(out, s.kinds);
    out += ",\"palettes\":";
    put_array(out, s.palettes);
    out += ",\"copy_of\":" + number_or_null(s.copy_of) + ",\"near_copy_of\":" + number_or_null(s.near_copy_of) + "}";
    if (!spill(out, put)) return false;
  }
  out += "],\n\"pack\":{\"empty_boards\":" + std::to_string(st.empty_boards) + ",\"copies\":" +
         std::to_string(st.copies) + ",\"empty_cells\":" + std::to_string(st.empty_cells) + ",\"kinds\":";
  put_array(out, st.kinds);
  out += ",\"palettes\":";
  put_array(out, st.palettes);
  out += ",\"near_copy_groups\":" + std::to_string(st.near_copy_groups) +
         ",\"near_copies_stopped_at\":" + number_or_null(st.near_copies_stopped_at) + ",\"near_copies\":[";
  for (std::size_t k = 0; k < st.near_copies.size(); ++k) {
    const NearCopy& n = st.near_copies[k];
    if (k) out += ',';
    out += "{\"a\":";
    out += std::to_string(n.a);
    out += ",\"b\":";
    out += std::to_string(n.b);
    out += ",\"cells\":";
    out += std::to_string(n.cells);
    out += '}';
    if (!spill(out, put)) return false;
  }
  out += "]}}\n";
  return spill(out, put, true);
}

std::string stats_text(const BoardBlocks& boards, const SetStats& st) {
  std::string all;
  put_stats_text(boards, st, [&](const std::string& piece) { return all += piece, true; });
  return all;
}

std::string stats_json(const BoardBlocks& boards, const SetStats& st) {
  std::string all;
  put_stats_json(boards, st, [&](const std::string& piece) { return all += piece, true; });
  return all;
}
