/*
 * Works out what there is to say about a board: whether it repeats an earlier one, is empty, uses
 * a given brick or differs from another set. Copies are found for the whole set in one pass over a
 * hash table and kept in PackMarks until the board count changes or fresh_ is cleared. The
 * describe method joins these findings into lines of text, adding those of a comparison while one
 * is set.
 */
#include "panes/pack_marks.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>

#include "board/board_set.h"
#include "board/bonus_flags.h"
#include "board/cell_codes.h"
#include "compare/set_comparison.h"
#include "document/board_document.h"

namespace {

// A board's 110 bytes mixed eight at a time: a set of 65535 boards hashes
// in well under a millisecond.
std::uint64_t hash_of(const Board& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(&b);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  const auto mix = [&h](std::uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  // With 110 bytes this loop takes 13 words, up to byte 104; the last 6 bytes go into a zeroed
  // word below, so no read passes the end of the board.
  std::size_t k = 0;
  for (; k + 8 <= sizeof(Board); k += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + k, 8);
    mix(w);
  }
  std::uint64_t rest = 0;
  std::memcpy(&rest, p + k, sizeof(Board) - k);
  mix(rest);
  return h;
}

// The image slot each cell code shows (0: none).
std::array<std::uint8_t, 256> slot_table() {
  std::array<std::uint8_t, 256> slot_of{};
  for (int c = 0; c < 256; ++c) slot_of[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(decode_cell(static_cast<CellCode>(c)).slot);
  return slot_of;
}

}  // namespace

QStringList compared_words(const SetComparison& cmp, int index, const QString& other_name) {
  QStringList lines;
  const SetComparison::Mark m = cmp.mark(index);
  // The name goes in last: a "%1" within it would otherwise be filled by a later arg.
  const QString partner = QStringLiteral("board %1 of %2").arg(m.other).arg(other_name);
  switch (m.kind) {
    case SetComparison::Kind::same: lines << QStringLiteral("The same as ") + partner; break;
    case SetComparison::Kind::added: lines << QStringLiteral("Added: not in ") + other_name; break;
    case SetComparison::Kind::removed: lines << QStringLiteral("Removed: not in ") + other_name; break;
    case SetComparison::Kind::moved: lines << QStringLiteral("Moved: ") + partner; break;
    case SetComparison::Kind::changed: {
      const SetComparison::Difference d = cmp.difference(index);
      QString what = QStringLiteral("%1 cells").arg(d.cells.count());
      if (d.cells.count() == 1) what = QStringLiteral("1 cell");
      if (d.flags) what += QStringLiteral(", the flags");
      if (d.reserved) what += QStringLiteral(", the reserved byte");
      lines << QStringLiteral("Changed from ") + partner + QStringLiteral(": ") + what;
      break;
    }
  }
  // The boards of the other set that would stand before this one.
  const auto& missing = cmp.missing();
  // The search needs missing() in ascending order of `before`. With boards before 3, 5 and 5,
  // index 5 starts at the second entry and gives two lines.
  const auto from = std::lower_bound(missing.begin(), missing.end(), index,
                                     [](const SetComparison::Missing& x, int b) { return x.before < b; });
  for (auto at = from; at != missing.end() && at->before == index; ++at)
    lines << QStringLiteral("%1 before it: board %2 of %3")
                 .arg(at->kind == SetComparison::Kind::removed ? QStringLiteral("Removed") : QStringLiteral("Added"))
                 .arg(at->other)
                 .arg(other_name);
  return lines;
}

// Looks at the cells alone, so a board with bonus flags can still be empty.
bool board_is_empty(const Board& b) {
  return std::all_of(std::begin(b.rows), std::end(b.rows), [](std::uint8_t c) { return c == empty_cell; });
}

bool board_uses_brick(const Board& b, int slot) {
  // Built once, on the first call; with 256 entries any cell byte is a valid index.
  static const std::array<std::uint8_t, 256> slot_of = slot_table();
  return std::any_of(std::begin(b.rows), std::end(b.rows), [slot](std::uint8_t c) { return slot_of[c] == slot; });
}

// Gives each board the index of the first board with the same bytes, or -1: three equal boards
// give -1, 0, 0, not a chain.
std::vector<int> find_copies(const std::vector<Board>& boards) {
  const std::size_t n = boards.size();
  std::vector<int> copy_of(n, -1);
  // Open addressing over the first board of each kind of bytes; the table
  // at most half full.
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  // The size is a power of two, so the mask wraps the probe: 9 boards give 32 places and mask 31.
  // Free places always remain, which ends the probe loop.
  const std::size_t mask = size - 1;
  std::vector<int> first(size, -1);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = static_cast<std::size_t>(hash_of(boards[i])) & mask;
    while (first[at] >= 0) {
      // Equal hashes prove nothing, so the bytes decide; a different board moves the probe on.
      if (std::memcmp(&boards[static_cast<std::size_t>(first[at])], &boards[i], sizeof(Board)) == 0) break;
      at = (at + 1) & mask;
    }
    if (first[at] >= 0) copy_of[i] = first[at];
    else first[at] = static_cast<int>(i);
  }
  return copy_of;
}

int PackMarks::copy_of(int index) const {
  find();
  return index >= 0 && index < static_cast<int>(copy_of_.size()) ? copy_of_[static_cast<std::size_t>(index)] : -1;
}

void PackMarks::find() const {
  // The count catches boards added or removed; an edit that keeps the count is seen only once
  // fresh_ is false.
  if (fresh_ && static_cast<int>(copy_of_.size()) == doc_.count()) return;
  copy_of_ = find_copies(doc_.boards());
  fresh_ = true;
}

QString PackMarks::describe(int index) const {
  const Board* b = doc_.board_at(index);
  if (!b) return {};
  QStringList lines{QStringLiteral("Board %1").arg(index)};
  if (b->bonus_flags) {
    QStringList names;
    for (int bit = 0; bit < 8; ++bit)
      if (b->bonus_flags & (1u << bit)) names << QString::fromLatin1(bonus_flag_names[static_cast<std::size_t>(bit)]);
    lines << QStringLiteral("Bonus flags: ") + names.join(QStringLiteral(", "));
  }
  // Board 0 can be the original, hence the test against 0 rather than for non-zero.
  if (const int original = copy_of(index); original >= 0) lines << QStringLiteral("Copy of board %1").arg(original);
  if (board_is_empty(*b)) lines << QStringLiteral("Empty: no brick");
  if (comparison) lines << compared_words(*comparison, index, compared_name);
  return lines.join(QLatin1Char('\n'));
}
