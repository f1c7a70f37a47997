#include "files/set_alignment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::int32_t unreachable = std::numeric_limits<std::int32_t>::max() / 2;

// The last step of the cheapest path to a cell of the table.
enum Step : std::uint8_t { pair_step = 0, remove_step = 1, add_step = 2 };

// The part of the cost table that is filled: per row i (the first i boards
// of A) the columns j (the first j boards of B) from first[i] to last[i].
// Both bounds rise with i, row 0 starts at column 0, the last row ends at
// column |B|, and each row starts at most one column after the row above it
// ends, so every cell is reached.
struct Band {
  std::vector<int> first, last;
  std::vector<std::size_t> start;  // per row: its first cell's number
  std::size_t cells = 0;
};

void count_cells(Band& band) {
  band.start.resize(band.first.size());
  band.cells = 0;
  for (std::size_t i = 0; i < band.first.size(); ++i) {
    band.start[i] = band.cells;
    band.cells += static_cast<std::size_t>(band.last[i] - band.first[i] + 1);
  }
}

// The cells of the diagonals lo to hi (j - i from lo to hi).
Band diagonal_band(int n, int m, long lo, long hi) {
  Band band;
  band.first.resize(static_cast<std::size_t>(n) + 1);
  band.last.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    band.first[static_cast<std::size_t>(i)] = static_cast<int>(std::max<long>(0, i + lo));
    band.last[static_cast<std::size_t>(i)] = static_cast<int>(std::min<long>(m, i + hi));
  }
  count_cells(band);
  return band;
}

// The cells within `w` columns of the straight line from the first cell to
// the last: for sets of very different lengths, where even the diagonals
// between the two corners hold more cells than the budget.
Band sloped_band(int n, int m, long w) {
  Band band;
  band.first.resize(static_cast<std::size_t>(n) + 1);
  band.last.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const long centre = n == 0 ? 0 : static_cast<long>(static_cast<long long>(i) * m / n);
    band.first[static_cast<std::size_t>(i)] = static_cast<int>(std::max<long>(0, centre - w));
    band.last[static_cast<std::size_t>(i)] = static_cast<int>(i == n ? m : std::min<long>(m, centre + w));
  }
  count_cells(band);
  return band;
}

// Fills the band of the cost table and keeps each cell's last step, 2 bits
// a cell. Returns the cost of the cheapest path to the last cell.
long fill(const BoardBlocks& a, const BoardBlocks& b, const Band& band, std::vector<std::uint8_t>& steps) {
  steps.assign(band.cells / 4 + 1, 0);
  int widest = 0;
  for (std::size_t i = 0; i < band.first.size(); ++i) widest = std::max(widest, band.last[i] - band.first[i] + 1);
  std::vector<std::int32_t> above(static_cast<std::size_t>(widest)), row(static_cast<std::size_t>(widest));
  int above_first = 0, above_last = -1;
  const int n = static_cast<int>(band.first.size()) - 1;
  for (int i = 0; i <= n; ++i) {
    const int first = band.first[static_cast<std::size_t>(i)], last = band.last[static_cast<std::size_t>(i)];
    std::size_t cell = band.start[static_cast<std::size_t>(i)];
    for (int j = first; j <= last; ++j, ++cell) {
      // Removing A's board i - 1 and adding B's board j - 1 first; a pair
      // wins a tie, then a removal.
      std::int32_t best = i == 0 && j == 0 ? 0 : unreachable;
      Step step = pair_step;
      if (i > 0 && j >= above_first && j <= above_last) {
        const std::int32_t v = above[static_cast<std::size_t>(j - above_first)] + unpaired_cost;
        if (v < best) best = v, step = remove_step;
      }
      if (j > first) {
        const std::int32_t v = row[static_cast<std::size_t>(j - 1 - first)] + unpaired_cost;
        if (v < best) best = v, step = add_step;
      }
      if (i > 0 && j > 0 && j - 1 >= above_first && j - 1 <= above_last) {
        // The distance is only worth reckoning when the pair can still win.
        const std::int32_t before = above[static_cast<std::size_t>(j - 1 - above_first)];
        if (before <= best) {
          const std::int32_t v =
              before + block_distance(a[static_cast<std::size_t>(i - 1)], b[static_cast<std::size_t>(j - 1)]);
          if (v <= best) best = v, step = pair_step;
        }
      }
      row[static_cast<std::size_t>(j - first)] = best;
      steps[cell / 4] |= static_cast<std::uint8_t>(step << (2 * (cell % 4)));
    }
    std::swap(above, row);
    above_first = first;
    above_last = last;
  }
  return above[static_cast<std::size_t>(above_last - above_first)];
}

// Whether no path that leaves the diagonals lo..hi can cost as little as
// `cost`.
bool proven(int n, int m, long lo, long hi, long cost) {
  const long delta = m - n;
  auto least_off = [&](long k) { return static_cast<long>(unpaired_cost) * (std::labs(k) + std::labs(k - delta)); };
  const bool up = hi < m && least_off(hi + 1) <= cost;
  const bool down = lo > -n && least_off(lo - 1) <= cost;
  return !up && !down;
}

// Pairs the removed and added boards of equal bytes, the k-th removed board
// of some content with the k-th added one, as moves.
void find_moves(const BoardBlocks& a, const BoardBlocks& b, SetAlignment& out) {
  std::unordered_map<std::string_view, std::vector<int>> removed;  // content -> boards of A, last first
  for (std::size_t i = a.size(); i-- > 0;)
    if (out.a_to_b[i] < 0)
      removed[std::string_view(reinterpret_cast<const char*>(a[i].data()), a[i].size())].push_back(static_cast<int>(i));
  if (removed.empty()) return;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (out.b_to_a[j] >= 0) continue;
    const auto it = removed.find(std::string_view(reinterpret_cast<const char*>(b[j].data()), b[j].size()));
    if (it == removed.end() || it->second.empty()) continue;
    const int i = it->second.back();
    it->second.pop_back();
    out.a_to_b[static_cast<std::size_t>(i)] = static_cast<int>(j);
    out.b_to_a[j] = i;
    out.moved[static_cast<std::size_t>(i)] = true;
  }
}

}  // namespace

int block_distance(const BoardBlock& x, const BoardBlock& y) {
  // Eight bytes at a time: each byte of x ^ y that is not zero becomes a 1
  // in its lane, the lanes are summed (13 words stay below 256 a lane), and
  // one multiplication adds the lanes up. A count of bits would be a call
  // into the runtime on processors without a population count.
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, top = 0x8080808080808080ULL, ones = 0x0101010101010101ULL;
  std::uint64_t lanes = 0;
  std::size_t k = 0;
  for (; k + 8 <= x.size(); k += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, x.data() + k, 8);
    std::memcpy(&v, y.data() + k, 8);
    const std::uint64_t z = u ^ v;
    lanes += ((((z & low7) + low7) | z) & top) >> 7;
  }
  int d = static_cast<int>((lanes * ones) >> 56);
  for (; k < x.size(); ++k) d += x[k] != y[k];
  return d;
}

SetAlignment align_sets(const BoardBlocks& a, const BoardBlocks& b, std::size_t cell_budget) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  const long delta = m - n;
  SetAlignment out;
  out.a_to_b.assign(a.size(), -1);
  out.b_to_a.assign(b.size(), -1);
  out.moved.assign(a.size(), false);

  // Widens the band around the diagonals between the two corners until the
  // cost proves the path inside it, or the band reaches the budget.
  auto diagonals = [&](long w) {
    return diagonal_band(n, m, std::min<long>(0, delta) - w, std::max<long>(0, delta) + w);
  };
  Band band;
  std::vector<std::uint8_t> steps;
  long filled = -1;  // the width of the band in `steps`
  for (long w = 2;;) {
    Band next = diagonals(w);
    if (next.cells > cell_budget) {
      // The widest band within the budget, when it is wider than the one
      // filled; for sets of very different lengths a band along the line
      // between the corners.
      long lo = -1, hi = w;  // lo fits (or is -1), hi does not
      while (hi - lo > 1) {
        const long mid = (lo + hi) / 2;
        (diagonals(mid).cells <= cell_budget ? lo : hi) = mid;
      }
      if (lo > filled) {
        band = diagonals(lo);
        out.cost = fill(a, b, band, steps);
        out.whole = proven(n, m, std::min<long>(0, delta) - lo, std::max<long>(0, delta) + lo, out.cost);
      } else if (filled < 0) {
        const long least = n == 0 ? 0 : (m + n - 1) / n;  // a row's centre moves at most this far
        long fits = least;
        for (long next_w = least * 2 + 1; sloped_band(n, m, next_w).cells <= cell_budget; next_w *= 2) fits = next_w;
        band = sloped_band(n, m, fits);
        out.cost = fill(a, b, band, steps);
        out.whole = false;
      } else {
        out.whole = false;
      }
      break;
    }
    band = std::move(next);
    out.cost = fill(a, b, band, steps);
    filled = w;
    const long lo = std::min<long>(0, delta) - w, hi = std::max<long>(0, delta) + w;
    if (proven(n, m, lo, hi, out.cost)) break;
    // A band of width `needed` is proven by the cost found so far, which
    // the wider band can only lower. A band much wider than this one is
    // first doubled, since the cost may fall enough to prove a narrower
    // band; one beyond the budget is gone to at once.
    const long needed = (out.cost - unpaired_cost * (std::labs(delta) + 2)) / (2 * unpaired_cost) + 1;
    w = needed > 4 * w && diagonals(needed).cells <= cell_budget ? 2 * w : std::max(w + 1, needed);
  }

  // The path, from the last cell back to the first.
  for (int i = n, j = m; i > 0 || j > 0;) {
    const std::size_t cell =
        band.start[static_cast<std::size_t>(i)] + static_cast<std::size_t>(j - band.first[static_cast<std::size_t>(i)]);
    switch ((steps[cell / 4] >> (2 * (cell % 4))) & 3) {
      case pair_step:
        --i, --j;
        out.a_to_b[static_cast<std::size_t>(i)] = j;
        out.b_to_a[static_cast<std::size_t>(j)] = i;
        break;
      case remove_step:
        --i;
        break;
      default:
        --j;
        break;
    }
  }
  find_moves(a, b, out);
  return out;
}
