/*
 * Follows the conflicts of a three-way merge of board sets while the merged document is edited,
 * and turns the user's choices into undo steps. The constructor groups the merge's items into one
 * conflict per base board, loads the merged set and then connects to the document. From there the
 * document's signals keep positions and open counts right, and the undo stack's index signal,
 * coming after them, records or restores where the conflicts stand at each step. Choices push a
 * step and leave the conflicts to the signals and to put_taken and put_board.
 */
#include "compare/merge_session.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "compare/merge_steps.h"
#include "compare/set_source.h"
#include "document/board_document.h"
#include "files/board_set_file.h"

namespace {

using Kind = MergeConflict::Kind;

bool is_deletion(const MergeConflict& m) { return m.kind == Kind::deleted_ours || m.kind == Kind::deleted_theirs; }

// The item's byte in the board's 110-byte block; -1 for a deletion.
int byte_of(const MergeConflict& m) {
  // Bytes 0 and 1 come before the cells, which follow row by row: row 1, column 0 is byte 2 +
  // board_columns.
  switch (m.kind) {
    case Kind::reserved:
      return 0;
    case Kind::flags:
      return 1;
    case Kind::cell:
      return 2 + m.row * board_columns + m.col;
    default:
      return -1;
  }
}

// Reads a Board's memory as its block, so the offsets of byte_of hold only while Board keeps that
// very layout.
std::uint8_t* bytes_of(Board& b) { return reinterpret_cast<std::uint8_t*>(&b); }
const std::uint8_t* bytes_of(const Board& b) { return reinterpret_cast<const std::uint8_t*>(&b); }

std::uint8_t value_of(const MergeConflict& m, MergeSession::Side side) {
  return side == MergeSession::Side::base ? m.base : side == MergeSession::Side::ours ? m.ours : m.theirs;
}

QString step_text(const char* what, MergeSession::Side side) {
  const char* name = side == MergeSession::Side::base ? "Base" : side == MergeSession::Side::ours ? "Ours" : "Theirs";
  return QString::fromLatin1(what) + QString::fromLatin1(name);
}

}  // namespace

MergeSession::MergeSession(Document& doc, BoardBlocks base, BoardBlocks ours, BoardBlocks theirs,
                           std::string out_path, QObject* parent)
    : QObject(parent),
      doc_(doc),
      base_(std::move(base)),
      ours_(std::move(ours)),
      theirs_(std::move(theirs)),
      merge_(merge_sets(base_, ours_, theirs_)),
      out_path_(std::move(out_path)) {
  // The merge lists a board's conflicts together, in the merged set's order.
  for (const MergeConflict& m : merge_.conflicts) {
    // Items of base boards 4, 4, 7 become two conflicts, the first with two items.
    if (conflicts_.empty() || conflicts_.back().items.front().base_board != m.base_board) {
      Conflict c;
      c.board = m.board;
      c.place = m.place;
      conflicts_.push_back(std::move(c));
    }
    conflicts_.back().items.push_back(m);
    // Runs parallel to items: taken[k] is 1 once a choice was made for item k, whatever its byte
    // holds.
    conflicts_.back().taken.push_back(0);
  }

  // OUT holds what version control left there, not this merge: the set is
  // unsaved, and stays so through undo, until it is saved.
  doc_.replace(boards_of(merge_.merged));
  doc_.set_document(out_path_);
  doc_.history().resetClean();
  doc_.mark_modified();

  // Connected after the load above, so that what the document signals while it is filled does not
  // reach these handlers.
  connect(&doc_, &Document::cellChanged, this, [this](int board, int) { board_changed(board); });
  connect(&doc_, &Document::boardChanged, this, &MergeSession::board_changed);
  connect(&doc_, &Document::boardsChanged, this, &MergeSession::boards_changed);
  connect(&doc_, &Document::boardInserted, this, &MergeSession::board_inserted);
  connect(&doc_, &Document::boardRemoved, this, &MergeSession::board_removed);
  connect(&doc_, &Document::boardMoved, this, &MergeSession::board_moved);
  connect(&doc_, &Document::setReplaced, this, &MergeSession::lost);
  connect(&doc_.history(), &QUndoStack::indexChanged, this, &MergeSession::history_moved);
  recount_all();
  sort_order();
  // The state that history_moved goes back to when all steps are undone.
  before_steps_ = state();
  count_ = doc_.count();
}

// --- What is resolved

bool MergeSession::resolved(int id, int item) const {
  const Conflict& c = conflicts_[static_cast<std::size_t>(id)];
  const MergeConflict& m = c.items[static_cast<std::size_t>(item)];
  // The mark is needed apart from the bytes: taking ours leaves the byte equal to ours, which the
  // test below counts as open.
  if (c.taken[static_cast<std::size_t>(item)]) return true;
  switch (m.kind) {
    case Kind::deleted_ours:
      return false;
    case Kind::deleted_theirs:
      // Deleting the board by hand is theirs' answer, so it settles the question without a choice.
      return c.board < 0;
    // With ours 5, the item is open while the board's byte is 5 and settled once an edit makes it
    // 7; undoing that edit opens it again.
    default:
      // A board deleted by hand has nothing left to decide.
      return c.board < 0 || bytes_of(*doc_.board_at(c.board))[byte_of(m)] != m.ours;
  }
}

// Counts the open items of one conflict and moves the total by the difference: from 3 to 1 takes 2
// off left_. The conflict must be an element of conflicts_, as its id comes from its address, and
// its board must be a valid position or negative. The bytes kept in last are what boards_changed
// searches for.
void MergeSession::recount(Conflict& c) {
  const int id = static_cast<int>(&c - conflicts_.data());
  if (c.board >= 0) c.last = *doc_.board_at(c.board);
  int left = 0;
  for (int k = 0; k < static_cast<int>(c.items.size()); ++k) left += !resolved(id, k);
  left_ += left - c.left;
  c.left = left;
}

void MergeSession::recount_all() {
  for (Conflict& c : conflicts_) recount(c);
}

int MergeSession::boards_left() const {
  return static_cast<int>(std::count_if(conflicts_.begin(), conflicts_.end(), [](const Conflict& c) { return c.left > 0; }));
}

// --- Following the document

// A board at position d sorts after the boards left out before it.
long MergeSession::key_of(const Conflict& c) const { return c.board >= 0 ? 2L * c.board + 1 : 2L * c.place; }

// Board 2 has key 5, a board left out at place 3 has 6 and board 3 has 7. conflict_at searches
// order_ by halves, so a change of board or place must be followed by this before the next lookup.
void MergeSession::sort_order() {
  order_.resize(conflicts_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<int>(k);
  std::stable_sort(order_.begin(), order_.end(), [this](int x, int y) {
    return key_of(conflicts_[static_cast<std::size_t>(x)]) < key_of(conflicts_[static_cast<std::size_t>(y)]);
  });
}

int MergeSession::conflict_at(int board) const {
  if (board < 0) return -1;
  // Boards in the set have odd keys and boards left out even ones, so a left-out conflict cannot
  // match here.
  const long key = 2L * board + 1;
  const auto at = std::lower_bound(order_.begin(), order_.end(), key,
                                   [this](int id, long k) { return key_of(conflicts_[static_cast<std::size_t>(id)]) < k; });
  return at != order_.end() && key_of(conflicts_[static_cast<std::size_t>(*at)]) == key ? *at : -1;
}

void MergeSession::board_changed(int board) {
  if (!following_) return;
  const int id = conflict_at(board);
  if (id < 0) return;
  // Positions stay as they are, so a recount is enough and order_ needs no sorting.
  recount(conflicts_[static_cast<std::size_t>(id)]);
  emit conflictsChanged();
}

void MergeSession::board_inserted(int board) {
  if (!following_) return;
  count_ = doc_.count();
  // A new board, never a conflicting one: undo and redo put the conflicts
  // where they stood after the step they reach (history_moved).
  for (Conflict& c : conflicts_) {
    // Inserting at 2 moves a conflict at board 2 to 3 and a place of 3 to 4; a place of 2 stays,
    // so that left-out board sorts before the new one.
    if (c.board >= board) ++c.board;
    else if (c.board < 0 && c.place > board) ++c.place;
  }
  sort_order();
  emit conflictsChanged();
}

void MergeSession::board_removed(int board) {
  if (!following_) return;
  count_ = doc_.count();
  for (Conflict& c : conflicts_) {
    if (c.board == board) {
      // The conflict stays in the list as a left-out board at the position it had. The recount
      // comes after board is negative, since that settles its byte items and a deletion by theirs.
      c.board = -1;
      c.place = board;
      recount(c);
    } else if (c.board > board) {
      --c.board;
    } else if (c.board < 0 && c.place > board) {
      --c.place;
    }
  }
  sort_order();
  emit conflictsChanged();
}

void MergeSession::board_moved(int from, int to) {
  if (!following_) return;
  for (Conflict& c : conflicts_) {
    // The two positions trade their conflicts: from 2 to 3, the conflict at 2 goes to 3 and the
    // one at 3 to 2.
    if (c.board == from) c.board = to;
    else if (c.board == to) c.board = from;
  }
  sort_order();
  emit conflictsChanged();
}

void MergeSession::boards_changed() {
  if (!following_) return;
  // A step on several boards (cells of many boards, boards pasted, cut or
  // moved together): each conflicting board is the board with its last
  // bytes nearest its old place that no other conflict took; one whose
  // bytes are nowhere stays where it was (its cells changed) while the
  // count stays, and is gone when the count changed.
  const int n = doc_.count();
  // Marks positions already given out, so that two conflicts with equal bytes do not land on the
  // same board.
  std::vector<char> claimed(static_cast<std::size_t>(n), 0);
  // Compared before count_ takes the new value on the next line.
  const bool same_count = n == count_;
  count_ = n;
  std::vector<Conflict*> placed;
  for (Conflict& c : conflicts_)
    if (c.board >= 0) placed.push_back(&c);
  std::vector<int> found(placed.size(), -1);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const Conflict& c = *placed[k];
    // From position 5 the search looks at 5, 4, 6, 3, 7 and so on; at equal distance the lower
    // position wins.
    for (int d = 0; d <= n && found[k] < 0; ++d)
      for (int at : {c.board - d, c.board + d})
        if (at >= 0 && at < n && !claimed[static_cast<std::size_t>(at)] && *doc_.board_at(at) == c.last) {
          found[k] = at;
          claimed[static_cast<std::size_t>(at)] = 1;
          break;
        }
  }
  // A second pass, because a position counts as free only after all conflicts have searched for
  // their bytes.
  for (std::size_t k = 0; k < placed.size(); ++k) {
    Conflict& c = *placed[k];
    if (found[k] >= 0) {
      c.board = found[k];
    } else if (!(same_count && c.board < n && !claimed[static_cast<std::size_t>(c.board)])) {
      // The end of the set is the last place there is: board 7 of a set that now has 5 boards is
      // left out at place 5.
      c.place = std::min(c.board, n);
      c.board = -1;
    }
  }
  for (Conflict& c : conflicts_)
    if (c.board < 0) c.place = std::min(c.place, n);
  // Needs the new positions, since it reads each board there and keeps its bytes for the next
  // search.
  recount_all();
  sort_order();
  emit conflictsChanged();
}

void MergeSession::lost() {
  // From here on the document's signals are ignored, take_item and take_cell refuse, and
  // exit_status gives unresolved_status even when nothing is left open.
  following_ = false;
  emit conflictsChanged();
}

MergeSession::State MergeSession::state() const {
  // Holds what the document's bytes cannot tell: positions and marks. Open counts and last bytes
  // are worked out again by put_state.
  State s;
  for (const Conflict& c : conflicts_) {
    s.board.push_back(c.board);
    s.place.push_back(c.place);
    s.taken.push_back(c.taken);
  }
  return s;
}

void MergeSession::put_state(const State& s) {
  // The document must already stand at the step this state belongs to, because the recount reads
  // boards at the restored positions. Entries match conflicts_ by index.
  for (std::size_t k = 0; k < conflicts_.size(); ++k) {
    conflicts_[k].board = s.board[k];
    conflicts_[k].place = s.place[k];
    conflicts_[k].taken = s.taken[k];
  }
  count_ = doc_.count();
  recount_all();
  sort_order();
  emit conflictsChanged();
}

void MergeSession::history_moved(int index) {
  if (!following_) return;
  const QUndoStack& history = doc_.history();
  // The steps the history still holds, in its order: steps dropped at its
  // bottom (its limit) or at its top (a new step after undo) go, and the
  // last one dropped at the bottom gives the state before the first step.
  std::vector<const QUndoCommand*> held(static_cast<std::size_t>(history.count()));
  for (int k = 0; k < history.count(); ++k) held[static_cast<std::size_t>(k)] = history.command(k);
  // Sorted by address for the lookups; held keeps the history's order, which finding the reached
  // step needs.
  std::vector<const QUndoCommand*> sorted = held;
  std::sort(sorted.begin(), sorted.end());
  const auto is_held = [&sorted](const QUndoCommand* step) { return std::binary_search(sorted.begin(), sorted.end(), step); };
  // A step dropped at the bottom has held steps after it; the steps
  // dropped at the top (a new step after undo) have none.
  std::size_t first_held = after_steps_.size();
  for (std::size_t k = 0; k < after_steps_.size() && first_held == after_steps_.size(); ++k)
    if (is_held(after_steps_[k].step)) first_held = k;
  // With A, B, C recorded and B, C, D held, A goes and its state becomes the one before the first
  // step. With A, B, D held, C goes and its state with it.
  std::vector<AfterStep> kept;
  for (std::size_t k = 0; k < after_steps_.size(); ++k) {
    if (is_held(after_steps_[k].step)) kept.push_back(std::move(after_steps_[k]));
    else if (k < first_held && first_held < after_steps_.size()) before_steps_ = std::move(after_steps_[k].state);
  }
  after_steps_ = std::move(kept);
  // The index counts the steps done: at 2 the step reached is held[1], at 0 there is none.
  const QUndoCommand* reached = index > 0 ? held[static_cast<std::size_t>(index - 1)] : nullptr;
  if (!reached) return put_state(before_steps_);
  // A known step was reached by undo or redo. Its recorded state replaces what the signals made of
  // it, as board_inserted cannot tell a conflict's board coming back from a new one.
  for (const AfterStep& a : after_steps_)
    if (a.step == reached) return put_state(a.state);
  // A new step: what its signals left is where the conflicts stand after it.
  after_steps_.push_back({reached, state()});
}

// --- The raw changes of the choices' steps

void MergeSession::put_taken(int id, const std::vector<char>& taken) {
  Conflict& c = conflicts_[static_cast<std::size_t>(id)];
  // Marks are replaced whole, so a step can hand back the list it started with.
  c.taken = taken;
  recount(c);
  emit conflictsChanged();
}

void MergeSession::put_board(int id, int board, int place) {
  Conflict& c = conflicts_[static_cast<std::size_t>(id)];
  c.board = board;
  // The place counts only for a board left out. For one in the set, the document must already hold
  // it at this position when recount reads it.
  if (board < 0) c.place = place;
  recount(c);
  sort_order();
  emit conflictsChanged();
}

// --- Choices

const BoardBlock* MergeSession::version(int id, Side side) const {
  // The items of a conflict share one base board, so the first one answers for all. The pointer is
  // into the session's own sets; null means that side has no such board.
  const MergeConflict& m = conflicts_[static_cast<std::size_t>(id)].items.front();
  switch (side) {
    case Side::base:
      return &base_[static_cast<std::size_t>(m.base_board)];
    case Side::ours:
      return m.ours_board >= 0 ? &ours_[static_cast<std::size_t>(m.ours_board)] : nullptr;
    default:
      return m.theirs_board >= 0 ? &theirs_[static_cast<std::size_t>(m.theirs_board)] : nullptr;
  }
}

// Item -1 stands for all items of the conflict.
bool MergeSession::take(int id, Side side) { return take_item(id, -1, side); }

bool MergeSession::take_item(int id, int item, Side side) {
  if (!following_ || id < 0 || id >= conflict_count()) return false;
  // Comes before the board is read, so the copies below include whatever this leaves in it.
  doc_.end_stroke();
  Conflict& c = conflicts_[static_cast<std::size_t>(id)];
  if (item >= static_cast<int>(c.items.size())) return false;
  std::vector<char> taken = c.taken;
  const QString text = step_text("Take ", side);

  if (is_deletion(c.items.front())) {
    // The question is whether the board stays: ours' answer or theirs'.
    if (side == Side::base) return false;
    // The side that did not delete the board wants it to stay: deleted by ours, theirs keeps it
    // and ours leaves it out; deleted by theirs, the other way round.
    const bool stays = (c.items.front().kind == Kind::deleted_ours) == (side == Side::theirs);
    taken[0] = 1;
    // The set already matches the answer, but the choice still needs a step to record its mark,
    // with the same bytes before and after.
    if (stays == (c.board >= 0)) {
      if (c.taken[0]) return false;
      doc_.history().push(new TakeBytes(doc_, *this, id, c.board, c.last, c.last, c.taken, taken, text));
    } else if (stays) {
      Board board;
      // The chosen side has the board, since staying is the answer of the side that did not delete
      // it, so version() is not null here.
      std::memcpy(&board, version(id, side)->data(), sizeof board);
      doc_.history().push(new PutBoardBack(doc_, *this, id, c.place, board, c.taken, taken, text));
    } else {
      doc_.history().push(new LeaveBoardOut(doc_, *this, id, c.board, c.taken, taken, text));
    }
    return true;
  }

  if (c.board < 0) return false;
  // The change is made on a copy; the document changes when the step is pushed, so undo has both
  // versions.
  const Board before = *doc_.board_at(c.board);
  Board after = before;
  for (int k = 0; k < static_cast<int>(c.items.size()); ++k) {
    if (item >= 0 && k != item) continue;
    const MergeConflict& m = c.items[static_cast<std::size_t>(k)];
    bytes_of(after)[byte_of(m)] = value_of(m, side);
    taken[static_cast<std::size_t>(k)] = 1;
  }
  // Taking ours where the byte is already ours still makes a step for the mark; with neither bytes
  // nor marks to change, the history stays clear of empty steps.
  if (after == before && taken == c.taken) return false;
  doc_.history().push(new TakeBytes(doc_, *this, id, c.board, before, after, c.taken, taken, text));
  return true;
}

bool MergeSession::take_cell(int id, int cell, Side side) {
  if (!following_ || id < 0 || id >= conflict_count() || cell < 0 || cell >= board_cells) return false;
  doc_.end_stroke();
  Conflict& c = conflicts_[static_cast<std::size_t>(id)];
  const BoardBlock* from = version(id, side);
  if (c.board < 0 || !from) return false;
  // The block keeps its cells row by row, so the cell's number is converted before the two leading
  // bytes are added.
  const int byte = 2 + Board::row_major(cell);
  const Board before = *doc_.board_at(c.board);
  Board after = before;
  // Read from the side's whole board, not from the items, so a cell without a conflict can be
  // taken too.
  bytes_of(after)[byte] = (*from)[static_cast<std::size_t>(byte)];
  std::vector<char> taken = c.taken;
  // A deletion's byte is -1 and matches no cell, so taking a cell does not answer whether the
  // board stays.
  for (std::size_t k = 0; k < c.items.size(); ++k)
    if (byte_of(c.items[k]) == byte) taken[k] = 1;
  if (after == before && taken == c.taken) return false;
  doc_.history().push(new TakeBytes(doc_, *this, id, c.board, before, after, c.taken, taken,
                                    step_text("Take Cell from ", side)));
  return true;
}

// --- Stepping and the end

std::optional<MergeSession::Stop> MergeSession::next_conflict(int from) const {
  // From board 3 the key is 7: a board left out at place 4 (key 8) comes next, while one at place
  // 3 (key 6) and board 3 itself are reached by wrapping round. The flag in Stop tells of the
  // wrap; nothing open gives nullopt.
  const long key = 2L * from + 1;
  std::optional<Stop> first;
  for (int id : order_) {
    const Conflict& c = conflicts_[static_cast<std::size_t>(id)];
    if (c.left == 0) continue;
    if (key_of(c) > key) return Stop{id, false};
    if (!first) first = Stop{id, true};
  }
  return first;
}

std::optional<MergeSession::Stop> MergeSession::previous_conflict(int from) const {
  // The mirror of next_conflict: from board 3, a board left out at place 3 is the first stop
  // backwards, and the wrap goes to the last open conflict.
  const long key = 2L * from + 1;
  std::optional<Stop> last;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const Conflict& c = conflicts_[static_cast<std::size_t>(*it)];
    if (c.left == 0) continue;
    if (key_of(c) < key) return Stop{*it, false};
    if (!last) last = Stop{*it, true};
  }
  return last;
}

std::optional<std::string> MergeSession::out_bytes() const {
  // A set too large for the file's count field gives no bytes at all.
  if (!board_set_fits_file(doc_.count())) return std::nullopt;
  return board_set_bytes(blocks_of(doc_.boards()));
}

int MergeSession::exit_status() const {
  // An unmodified document is not enough: a set saved under another name has not put the merge
  // into the output file.
  const bool saved = !doc_.modified() && doc_.current_file() == out_path_;
  return following_ && left_ == 0 && saved ? resolved_status : unresolved_status;
}
