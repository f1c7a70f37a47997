#include "board/board_tools.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

CellCode& at(Board& b, int x, int y) { return b.rows[y * board_columns + x]; }
CellCode at(const Board& b, int x, int y) { return b.rows[y * board_columns + x]; }

bool colourable(int entry) { return entry >= 1 && entry <= colourable_slots; }

// Cells seen so far, so that each cell is given once.
struct SeenCells {
  bool seen[board_cells] = {};
  // True the first time `p` (on the board) is offered.
  bool first(CellPos p) {
    bool& s = seen[cell_number(p)];
    if (s) return false;
    s = true;
    return true;
  }
};

// The image of `p` across the vertical axis, the horizontal axis, or both.
CellPos across_columns(CellPos p) { return {board_columns - 1 - p.x, p.y}; }
CellPos across_rows(CellPos p) { return {p.x, board_rows - 1 - p.y}; }

// `v` moved by `d` within 0..n-1, coming back on the other side; any d.
int wrapped(int v, int d, int n) {
  int r = d % n;
  if (r < 0) r += n;
  return (v + r) % n;
}

}  // namespace

CellRect CellRect::spanning(CellPos a, CellPos b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1};
}

CellRect CellRect::on_board() const {
  if (empty()) return {};
  // Wide sums so that a rectangle far off the board cannot overflow.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, board_columns);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, board_rows);
  if (left >= right || top >= bottom) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

std::vector<CellPos> line_cells(CellPos a, CellPos b) {
  // The line is always traced from the same end, so that dragging it either
  // way covers the same cells; then it is given from a to b.
  const bool reversed = std::pair(b.x, b.y) < std::pair(a.x, a.y);
  if (reversed) std::swap(a, b);
  const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  std::vector<CellPos> cells;
  cells.reserve(static_cast<std::size_t>(std::max(dx, -dy)) + 1);
  int err = dx + dy;
  CellPos p = a;
  for (;;) {
    cells.push_back(p);
    if (p == b) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  if (reversed) std::reverse(cells.begin(), cells.end());
  return cells;
}

std::vector<CellPos> rect_cells(CellPos a, CellPos b, bool filled) {
  const CellRect r = CellRect::spanning(a, b);
  std::vector<CellPos> cells;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (filled || y == r.y || y == r.y + r.h - 1 || x == r.x || x == r.x + r.w - 1) cells.push_back({x, y});
  return cells;
}

std::vector<CellPos> mirrored(const std::vector<CellPos>& cells, Mirror m) {
  // The cells first, as given, then the images of each in turn.
  SeenCells seen;
  std::vector<CellPos> out;
  for (CellPos p : cells)
    if (on_board(p) && seen.first(p)) out.push_back(p);
  if (m == Mirror::Off) return out;
  const bool columns = m == Mirror::LeftRight || m == Mirror::Both;
  const bool rows = m == Mirror::TopBottom || m == Mirror::Both;
  for (CellPos p : cells) {
    if (!on_board(p)) continue;
    if (columns && seen.first(across_columns(p))) out.push_back(across_columns(p));
    if (rows && seen.first(across_rows(p))) out.push_back(across_rows(p));
    const CellPos diagonal = across_rows(across_columns(p));
    if (columns && rows && seen.first(diagonal)) out.push_back(diagonal);
  }
  return out;
}

std::vector<CellPos> fill_area(const Board& b, CellPos start) {
  std::vector<CellPos> area;
  if (!on_board(start)) return area;
  const CellCode code = at(b, start.x, start.y);
  SeenCells seen;
  seen.first(start);
  area.push_back(start);
  // `area` doubles as the queue: each cell found is looked around once.
  for (std::size_t next = 0; next < area.size(); ++next) {
    const CellPos p = area[next];
    for (CellPos n : {CellPos{p.x - 1, p.y}, CellPos{p.x + 1, p.y}, CellPos{p.x, p.y - 1}, CellPos{p.x, p.y + 1}})
      if (on_board(n) && at(b, n.x, n.y) == code && seen.first(n)) area.push_back(n);
  }
  return area;
}

std::vector<CellPos> cells_holding(const Board& b, CellCode code) {
  std::vector<CellPos> cells;
  for (int x = 0; x < board_columns; ++x)
    for (int y = 0; y < board_rows; ++y)
      if (at(b, x, y) == code) cells.push_back({x, y});
  return cells;
}

Board painted(Board b, const std::vector<CellPos>& cells, CellCode code) {
  for (CellPos p : cells)
    if (on_board(p)) at(b, p.x, p.y) = code;
  return b;
}

Board flipped_horizontally(Board b, CellRect area) {
  const CellRect r = area.on_board();
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int i = 0; i < r.w / 2; ++i) std::swap(at(b, r.x + i, y), at(b, r.x + r.w - 1 - i, y));
  return b;
}

Board flipped_vertically(Board b, CellRect area) {
  const CellRect r = area.on_board();
  for (int x = r.x; x < r.x + r.w; ++x)
    for (int i = 0; i < r.h / 2; ++i) std::swap(at(b, x, r.y + i), at(b, x, r.y + r.h - 1 - i));
  return b;
}

Board shifted(Board b, int dx, int dy, CellRect area) {
  const CellRect r = area.on_board();
  if (r.empty()) return b;
  const Board before = b;
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      at(b, r.x + wrapped(x, dx, r.w), r.y + wrapped(y, dy, r.h)) = at(before, r.x + x, r.y + y);
  return b;
}

Board made_symmetric(Board b, Mirror m) {
  if (m == Mirror::LeftRight || m == Mirror::Both)
    for (int y = 0; y < board_rows; ++y)
      for (int x = 0; x < board_columns / 2; ++x) at(b, board_columns - 1 - x, y) = at(b, x, y);
  if (m == Mirror::TopBottom || m == Mirror::Both)
    for (int y = 0; y < board_rows / 2; ++y)
      for (int x = 0; x < board_columns; ++x) at(b, x, board_rows - 1 - y) = at(b, x, y);
  return b;
}

CellBlock copy_cells(const Board& b, CellRect area) {
  const CellRect r = area.on_board();
  CellBlock block{r.w, r.h, {}};
  block.codes.reserve(static_cast<std::size_t>(r.w * r.h));
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) block.codes.push_back(at(b, x, y));
  return block;
}

Board put_cells(Board b, const CellBlock& block, CellPos where) {
  for (int y = 0; y < block.h; ++y) {
    const std::int64_t row = std::int64_t{where.y} + y;
    if (row < 0 || row >= board_rows) continue;
    for (int x = 0; x < block.w; ++x) {
      const std::int64_t column = std::int64_t{where.x} + x;
      if (column >= 0 && column < board_columns) at(b, static_cast<int>(column), static_cast<int>(row)) = block.at(x, y);
    }
  }
  return b;
}

Board emptied(Board b, CellRect area) {
  const CellRect r = area.on_board();
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) at(b, x, y) = empty_cell;
  return b;
}

Board moved_cells(Board b, CellRect area, int dx, int dy, bool copy) {
  // The block is taken before anything changes, so a move onto part of its
  // own place lands whole. It lands where its own (clipped) top left cell
  // goes, so every cell moves by exactly (dx, dy).
  const CellRect r = area.on_board();
  if (r.empty()) return b;
  const CellBlock block = copy_cells(b, r);
  if (!copy) b = emptied(b, r);
  const auto moved = [](int v, int d) {
    const std::int64_t s = std::int64_t{v} + d;
    // Anything this far off the board lands nowhere either way.
    return static_cast<int>(std::clamp<std::int64_t>(s, -2 * board_cells, 2 * board_cells));
  };
  return put_cells(b, block, {moved(r.x, dx), moved(r.y, dy)});
}

std::optional<Brick> brick_of_code(CellCode code) {
  if (code == empty_cell) return Brick{0, std::nullopt};
  if (code <= 0x0F) {
    for (int entry = colourable_slots + 1; entry < picker_entries; ++entry)
      if (picker_codes[static_cast<std::size_t>(entry)] == code) return Brick{entry, std::nullopt};
    return std::nullopt;
  }
  const int palette = (code >> 4) - 1;
  if (palette >= palette_count) return std::nullopt;
  // The colourable entries' base codes are their codes in palette 0.
  for (int entry = 1; entry <= colourable_slots; ++entry)
    if ((picker_codes[static_cast<std::size_t>(entry)] & 0x0F) == (code & 0x0F)) return Brick{entry, palette};
  return std::nullopt;
}

std::array<CellCode, 256> replace_table(Brick find, Brick with, int fallback_palette) {
  std::array<CellCode, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<CellCode>(c);
  // A brick no picker has, or a palette there is not, finds and paints nothing.
  const auto valid = [](int entry, std::optional<int> palette) {
    return entry >= 0 && entry < picker_entries && (!palette || (*palette >= 0 && *palette < palette_count));
  };
  if (!valid(find.entry, find.palette) || !valid(with.entry, with.palette)) return table;
  for (int c = 0; c < 256; ++c) {
    const std::optional<Brick> brick = brick_of_code(static_cast<CellCode>(c));
    if (!brick || brick->entry != find.entry) continue;
    if (colourable(find.entry) && find.palette && brick->palette != find.palette) continue;
    int palette = 0;
    if (colourable(with.entry)) {
      palette = with.palette ? *with.palette : brick->palette ? *brick->palette : fallback_palette;
      if (palette < 0 || palette >= palette_count) continue;
    }
    table[static_cast<std::size_t>(c)] = code_for_entry(with.entry, palette);
  }
  return table;
}

int replace_codes(Board& b, const std::array<CellCode, 256>& table) {
  int changed = 0;
  for (CellCode& c : b.rows) {
    const CellCode to = table[c];
    changed += to != c;
    c = to;
  }
  return changed;
}
