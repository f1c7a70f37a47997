#include "files/set_stats.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "board/cell_codes.h"

namespace {

constexpr const char* flag_names[8] = {"50 Points",   "Decelerate", "Clone",        "Permeate",
                                       "Enlarge Paddle", "Extra Life", "Extra Points", "Detonate"};

// Near copies are found without comparing every pair. The 108 cells are
// dealt into 6 parts by position modulo 6, so each part takes cells from every
// row and a region that many boards leave empty fills no part. Two boards
// that differ in at most 3 cells agree on at least 3 of the 6 parts, so they
// share the key of one of the 20 ways to choose 3 parts. Boards are grouped
// by each such key (a hash of the three parts), and only boards within a
// group are compared cell by cell.
constexpr int parts = 6;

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

int cell_distance(const BoardBlock& x, const BoardBlock& y, int stop_after) {
  int d = 0;
  for (std::size_t k = 2; k < x.size(); ++k)
    if (x[k] != y[k] && ++d > stop_after) break;
  return d;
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

std::vector<NearCopy> find_near_copies(const BoardBlocks& boards, const std::vector<int>& unique) {
  std::vector<std::array<std::uint64_t, parts>> hashes(unique.size());
  for (std::size_t u = 0; u < unique.size(); ++u) hashes[u] = part_hashes(boards[static_cast<std::size_t>(unique[u])]);
  std::vector<NearCopy> found;
  // Per board the key of a choice of parts in the high 48 bits and the
  // board's place in `unique` (below 65536) in the low 16: one number sorts
  // faster than a pair. Boards whose keys collide without sharing the parts
  // are told apart by the cell comparison.
  std::vector<std::uint64_t> keyed(unique.size()), scratch(unique.size());
  constexpr std::uint64_t low = 0xFFFF;
  int combo = 0;
  for (int p = 0; p < parts; ++p)
    for (int q = p + 1; q < parts; ++q)
      for (int s = q + 1; s < parts; ++s, ++combo) {
        for (std::size_t u = 0; u < unique.size(); ++u)
          keyed[u] = (mix(hashes[u][p] ^ mix(hashes[u][q] + 1) ^ mix(hashes[u][s] + 2) ^ static_cast<std::uint64_t>(combo)) &
                      ~low) |
                     u;
        sort_by_key(keyed, scratch);
        for (std::size_t g = 0; g < keyed.size();) {
          std::size_t e = g + 1;
          while (e < keyed.size() && (keyed[e] & ~low) == (keyed[g] & ~low)) ++e;
          for (std::size_t i = g; i < e; ++i)
            for (std::size_t j = i + 1; j < e; ++j) {
              const int a = unique[keyed[i] & low];
              const int b = unique[keyed[j] & low];
              const int d = cell_distance(boards[static_cast<std::size_t>(a)], boards[static_cast<std::size_t>(b)],
                                          near_copy_cells);
              if (d <= near_copy_cells) found.push_back({std::min(a, b), std::max(a, b), d});
            }
          g = e;
        }
      }
  // A pair that shares several keys is found once per key.
  std::sort(found.begin(), found.end(),
            [](const NearCopy& x, const NearCopy& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const NearCopy& x, const NearCopy& y) { return x.a == y.a && x.b == y.b; }),
              found.end());
  return found;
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

SetStats set_stats(const BoardBlocks& boards) {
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
  st.near_copies = find_near_copies(boards, unique);
  return st;
}

std::string stats_text(const BoardBlocks& boards, const SetStats& st) {
  std::string out;
  out.reserve(100 * boards.size() + 60 * st.near_copies.size() + 1024);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const BoardStats& s = st.boards[i];
    out += "board " + std::to_string(i) + "  flags ";
    put_hex(out, boards[i][1]);
    out += " (" + flag_list(boards[i][1]) + ")  bricks " + std::to_string(s.bricks) + "  empty " +
           std::to_string(s.empty) + "  kinds " + nonzero(s.kinds) + "  palettes " + nonzero(s.palettes);
    if (s.copy_of >= 0) out += "  copy of " + std::to_string(s.copy_of);
    out += '\n';
  }
  out += "pack: " + std::to_string(boards.size()) + " boards, " + std::to_string(st.empty_boards) + " empty, " +
         std::to_string(st.copies) + " exact copies, " + std::to_string(st.near_copies.size()) +
         " near copies (at most 3 cells apart)\n";
  out += "pack kinds " + nonzero(st.kinds) + "\n";
  out += "pack palettes " + nonzero(st.palettes) + "\n";
  out += "pack empty cells " + std::to_string(st.empty_cells) + "\n";
  for (const NearCopy& n : st.near_copies)
    out += "near copy: board " + std::to_string(n.a) + " and board " + std::to_string(n.b) + ", " +
           std::to_string(n.cells) + " cell" + (n.cells == 1 ? "" : "s") + " apart\n";
  return out;
}

std::string stats_json(const BoardBlocks& boards, const SetStats& st) {
  std::string out = "{\"format\":\"zelm-stats\",\"version\":1,\"board_count\":" + std::to_string(boards.size()) +
                    ",\n\"boards\":[";
  out.reserve(320 * boards.size() + 40 * st.near_copies.size() + 1024);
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
    out += ",\"copy_of\":" + (s.copy_of < 0 ? std::string("null") : std::to_string(s.copy_of)) + "}";
  }
  out += "],\n\"pack\":{\"empty_boards\":" + std::to_string(st.empty_boards) + ",\"copies\":" +
         std::to_string(st.copies) + ",\"empty_cells\":" + std::to_string(st.empty_cells) + ",\"kinds\":";
  put_array(out, st.kinds);
  out += ",\"palettes\":";
  put_array(out, st.palettes);
  out += ",\"near_copies\":[";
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
  }
  out += "]}}\n";
  return out;
}
