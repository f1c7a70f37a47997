/*
 * Keeps one mark per document board and a list of the other set's absent boards, both derived from
 * an alignment of the two sets. An edit takes two steps: the handlers patch marks_ and missing_ at
 * once and emit a signal, then the timer pass_ leads to run_pass, which computes both lists afresh
 * and replaces them if they differ. Stepping turns places into single numbers and searches both
 * lists for the nearest one. Those searches need missing_ ordered by `before`, an order the
 * handlers keep while they patch it.
 */
#include "compare/set_comparison.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <utility>

#include "compare/set_source.h"
#include "document/board_document.h"
#include "files/set_alignment.h"
#include "files/set_diff.h"

namespace {

bool same_bytes(const Board& board, const BoardBlock& block) {
  return std::memcmp(&board, block.data(), block.size()) == 0;
}

// A place in document order as one number: the gap before board d is 2d,
// board d itself 2d + 1.
long key_of(SetComparison::Place p) { return 2L * p.board + (p.gap ? 0 : 1); }
// The inverse of key_of for keys from 0 up: key 6 is the gap before board 3, key 7 is board 3
// itself.
SetComparison::Place place_of(long key) { return {static_cast<int>(key / 2), key % 2 == 0}; }

}  // namespace

SetComparison::SetComparison(Document& doc, BoardBlocks other, Order order, QObject* parent)
    : QObject(parent), doc_(doc), other_(std::move(other)), order_(order) {
  pass_.setSingleShot(true);
  connect(&pass_, &QTimer::timeout, this, &SetComparison::run_pass);
  connect(&doc_, &Document::cellChanged, this, [this](int board, int) {
    if (refresh(board)) emit boardMarkChanged(board);
    schedule_pass();
  });
  connect(&doc_, &Document::boardChanged, this, [this](int board) {
    if (refresh(board)) emit boardMarkChanged(board);
    schedule_pass();
  });
  connect(&doc_, &Document::boardsChanged, this, [this] {
    for (int d = 0; d < static_cast<int>(marks_.size()); ++d) refresh(d);
    emit marksChanged();
    schedule_pass();
  });
  connect(&doc_, &Document::boardInserted, this, &SetComparison::board_inserted);
  connect(&doc_, &Document::boardRemoved, this, &SetComparison::board_removed);
  connect(&doc_, &Document::boardMoved, this, &SetComparison::board_moved);
  // A replaced set leaves no mark worth patching, so this skips the timer and aligns directly.
  connect(&doc_, &Document::setReplaced, this, &SetComparison::run_pass);
  run_pass();
}

void SetComparison::set_other(BoardBlocks other) {
  other_ = std::move(other);
  run_pass();
}

SetComparison::Kind SetComparison::only_here() const {
  return order_ == Order::other_then_document ? Kind::added : Kind::removed;
}

SetComparison::Kind SetComparison::only_there() const {
  return order_ == Order::other_then_document ? Kind::removed : Kind::added;
}

// --- The whole alignment

void SetComparison::run_pass() {
  pass_.stop();
  QElapsedTimer clock;
  clock.start();
  const BoardBlocks mine = blocks_of(doc_.boards());
  const bool mine_second = order_ == Order::other_then_document;
  // The alignment and the diff name their sets a and b by reading order. The names below turn that
  // back into the document's side and the other side, so the rest of the pass works for either
  // order.
  const BoardBlocks& a = mine_second ? other_ : mine;
  const BoardBlocks& b = mine_second ? mine : other_;
  const SetAlignment al = align_sets(a, b);
  const std::vector<int>& mine_to_other = mine_second ? al.b_to_a : al.a_to_b;
  const std::vector<int>& other_to_mine = mine_second ? al.a_to_b : al.b_to_a;
  // The moved flags are indexed by position in the first set, a. Callers must pass the other set's
  // index when that set comes first, and the document's index when the document does.
  auto moved = [&](int i) { return i >= 0 && al.moved[static_cast<std::size_t>(i)]; };

  std::vector<Mark> marks(mine.size());
  for (std::size_t d = 0; d < mine.size(); ++d) marks[d].other = mine_to_other[d];
  // A board of the other set that the document lacks stands after the last
  // board before it that the document holds in place (as the diff places a
  // removed board).
  std::vector<int> before(other_.size());
  // With other_to_mine {0, -1, 1} and nothing moved, `before` becomes {1, 1, 2}: the absent board
  // 1 stands before the document's board 1. A moved board does not advance `next`, since its new
  // position says nothing about where its old neighbours stand.
  for (std::size_t o = 0, next = 0; o < other_.size(); ++o) {
    const int d = other_to_mine[o];
    if (d >= 0 && !moved(mine_second ? static_cast<int>(o) : d)) next = static_cast<std::size_t>(d) + 1;
    before[o] = static_cast<int>(next);
  }
  std::vector<Missing> missing;
  // Boards without an entry among the changes keep the default kind, same, with the partner filled
  // in above.
  for (const BoardChange& c : set_changes(al, a, b)) {
    const int d = mine_second ? c.b : c.a;
    const int o = mine_second ? c.a : c.b;
    if (d < 0) {
      missing.push_back({o, only_there(), before[static_cast<std::size_t>(o)]});
      continue;
    }
    Mark& m = marks[static_cast<std::size_t>(d)];
    m.other = o;
    switch (c.kind) {
      case BoardChange::Kind::moved:
        m.kind = Kind::moved;
        break;
      case BoardChange::Kind::changed:
        m.kind = Kind::changed;
        break;
      default:
        m.kind = only_here();
        break;
    }
  }
  last_pass_ms_ = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  // An equal result emits nothing, so views do not redraw after an edit whose immediate patch was
  // already exact.
  if (marks == marks_ && missing == missing_) return;
  marks_ = std::move(marks);
  missing_ = std::move(missing);
  emit marksChanged();
}

void SetComparison::schedule_pass() {
  // Restarting the timer waits out a stroke on a large set; a quick run
  // waits only for the events already queued.
  pass_.start(last_pass_ms_ < quick_pass_ms ? 0 : pause_ms);
}

void SetComparison::settle() {
  if (pass_.isActive()) run_pass();
}

// --- Following an edit at once, until the alignment runs again

bool SetComparison::refresh(int board) {
  if (board < 0 || board >= static_cast<int>(marks_.size()) || !doc_.board_at(board)) return false;
  Mark& m = marks_[static_cast<std::size_t>(board)];
  // A board without a partner has nothing to be compared with. It keeps its mark, and false tells
  // the caller not to announce a change.
  if (m.other < 0) return false;
  const bool equal = same_bytes(*doc_.board_at(board), other_[static_cast<std::size_t>(m.other)]);
  // Moved survives only while the bytes are equal. Painting a moved board makes it changed, and
  // painting it back makes it same until the next pass can find the move again.
  m.kind = m.kind == Kind::moved && equal ? Kind::moved : equal ? Kind::same : Kind::changed;
  return true;
}

void SetComparison::board_inserted(int board) {
  // A position equal to the count is valid here, being an insertion after the last board. Anything
  // beyond means the marks no longer match the document, so they are rebuilt.
  if (board < 0 || board > static_cast<int>(marks_.size())) return run_pass();
  marks_.insert(marks_.begin() + board, Mark{only_here(), -1});
  // Inserting at 3 turns a `before` of 4 into 5 but leaves 3 alone, so absent boards in that gap
  // end up ahead of the new board. An undone delete also arrives here: its board counts as
  // unpaired, and its partner stays listed as missing, until the pass pairs them.
  for (Missing& m : missing_)
    if (m.before > board) ++m.before;
  emit marksChanged();
  schedule_pass();
}

void SetComparison::board_removed(int board) {
  if (board < 0 || board >= static_cast<int>(marks_.size())) return run_pass();
  const Mark gone = marks_[static_cast<std::size_t>(board)];
  marks_.erase(marks_.begin() + board);
  // Removing board 2 turns a `before` of 3 into 2, merging the gaps on both sides of it, while a
  // `before` of 2 stays.
  for (Missing& m : missing_)
    if (m.before > board) --m.before;
  // Its partner is now a board the document lacks, where it stood.
  if (gone.other >= 0) {
    const Missing now{gone.other, only_there(), board};
    // Inserts by gap, then by number in the other set, so that the binary searches over missing_
    // keep working.
    const auto at = std::lower_bound(missing_.begin(), missing_.end(), now, [](const Missing& x, const Missing& y) {
      return x.before != y.before ? x.before < y.before : x.other < y.other;
    });
    missing_.insert(at, now);
  }
  emit marksChanged();
  schedule_pass();
}

void SetComparison::board_moved(int from, int to) {
  const int n = static_cast<int>(marks_.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return run_pass();
  std::swap(marks_[static_cast<std::size_t>(from)], marks_[static_cast<std::size_t>(to)]);
  emit marksChanged();
  schedule_pass();
}

// --- Reading the marks

SetComparison::Mark SetComparison::mark(int board) const {
  if (board < 0 || board >= static_cast<int>(marks_.size())) return {};
  return marks_[static_cast<std::size_t>(board)];
}

int SetComparison::count(Kind kind) const {
  long n = std::count_if(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.kind == kind; });
  n += std::count_if(missing_.begin(), missing_.end(), [&](const Missing& m) { return m.kind == kind; });
  return static_cast<int>(n);
}

const BoardBlock* SetComparison::other_version(int board) const {
  const Mark m = mark(board);
  return m.other >= 0 && m.other < static_cast<int>(other_.size()) ? &other_[static_cast<std::size_t>(m.other)]
                                                                   : nullptr;
}

SetComparison::Difference SetComparison::difference(int board) const {
  Difference d;
  const BoardBlock* theirs = other_version(board);
  const Board* now = doc_.board_at(board);
  if (!theirs || !now) return d;
  // The partner's bytes are copied into a Board so that its fields and cells can be read by the
  // same accessors as the document's.
  Board was;
  std::memcpy(&was, theirs->data(), sizeof was);
  d.reserved = now->reserved != was.reserved;
  d.flags = now->bonus_flags != was.bonus_flags;
  for (int c = 0; c < board_cells; ++c) d.cells[static_cast<std::size_t>(c)] = now->cell(c) != was.cell(c);
  return d;
}

// --- Stepping through the changes

std::optional<long> SetComparison::stop_after(long key) const {
  // Finds the smallest key above `key` that holds a change, or nothing. The board search starts at
  // (key + 1) / 2: from gap 6 that is board 3, key 7; from board 3, key 7, it is board 4, key 9.
  std::optional<long> best;
  // The first changed board after it...
  for (long d = std::max(0L, (key + 1) / 2); d < static_cast<long>(marks_.size()); ++d)
    if (marks_[static_cast<std::size_t>(d)].kind != Kind::same) {
      best = 2 * d + 1;
      break;
    }
  // ...or the first gap after it that holds missing boards, if sooner: a
  // gap's key 2 x before is more than `key`.
  const long half = key < 0 ? -1 : key / 2;
  // A negative key needs `half` set to -1 explicitly: -1 / 2 is 0 in C++, which would pass over
  // the gap before board 0.
  const auto gap = std::upper_bound(missing_.begin(), missing_.end(), half,
                                    [](long k, const Missing& m) { return k < m.before; });
  if (gap != missing_.end() && (!best || 2L * gap->before < *best)) best = 2L * gap->before;
  return best;
}

std::optional<long> SetComparison::stop_before(long key) const {
  std::optional<long> best;
  const long last = std::min(static_cast<long>(marks_.size()) - 1, (key - 2) / 2);
  // The guard on `key` matters for key 1, board 0 itself: (1 - 2) / 2 rounds to 0, and the search
  // would return the board it started from.
  for (long d = key >= 2 ? last : -1; d >= 0; --d)
    if (marks_[static_cast<std::size_t>(d)].kind != Kind::same) {
      best = 2 * d + 1;
      break;
    }
  if (key >= 1) {
    // The last gap before it: a gap's key 2 x before is less than `key`.
    const auto gap = std::upper_bound(missing_.begin(), missing_.end(), (key - 1) / 2,
                                      [](long k, const Missing& m) { return k < m.before; });
    // The entry before the upper bound is the last gap under `key`. From board 3, key 7, the limit
    // is 3, so the gap before it, key 6, still counts.
    if (gap != missing_.begin() && (!best || 2L * std::prev(gap)->before > *best)) best = 2L * std::prev(gap)->before;
  }
  return best;
}

std::optional<SetComparison::Step> SetComparison::next_change(Place from) const {
  if (const auto key = stop_after(key_of(from))) return Step{place_of(*key), false};
  // Key -1 lies below every place, so the gap before board 0 is found too. When the only change is
  // at `from`, this returns that same place, marked as wrapped.
  if (const auto key = stop_after(-1)) return Step{place_of(*key), true};
  return std::nullopt;
}

std::optional<SetComparison::Step> SetComparison::previous_change(Place from) const {
  if (const auto key = stop_before(key_of(from))) return Step{place_of(*key), false};
  // Starts above the gap after the last board: with 5 boards that gap has key 10 and the search
  // begins at 12.
  if (const auto key = stop_before(2L * static_cast<long>(marks_.size()) + 2)) return Step{place_of(*key), true};
  return std::nullopt;
}
