/*
 * Keeps a set of boards together with its undo history, its unsaved state and its selections, and
 * reports changes by signals. An edit closes any open stroke, checks that there is something to do
 * and pushes a command, and the push runs that command's redo(). The raw methods at the end change
 * the set and emit without touching the history. Painting goes the other way round: cells change
 * at once, and the stroke becomes one command when it ends.
 */
#include "document/board_document.h"

#include <algorithm>

#include "document/edits.h"

Document::Document(QObject* parent) : QObject(parent) {
  history_.setUndoLimit(history_limit);
  // undo() and redo() do not update the modified state themselves; they rely on this signal, sent
  // when the stack reaches or leaves its clean state.
  connect(&history_, &QUndoStack::cleanChanged, this, [this](bool clean) {
    // Back at the saved state by undo or redo: nothing is unsaved.
    if (clean) unsaved_without_step_ = false;
    update_modified();
  });
}

// The stack empties itself as it goes and says so; nobody is told about a
// document that is going.
Document::~Document() { history_.disconnect(this); }

void Document::update_modified() {
  // Three things count as unsaved: a change that has no step, a history away from its clean state,
  // and a stroke whose cells are painted but not yet pushed.
  const bool now = unsaved_without_step_ || !history_.isClean() || (stroke_ && !stroke_->changes.empty());
  if (now == modified_) return;
  modified_ = now;
  emit modifiedChanged(now);
}

void Document::set_document(const std::string& path) {
  // An open stroke has to become a step before setClean(); pushed afterwards, it would make the
  // document modified again.
  end_stroke();
  file_ = path;
  // Cleared directly, since setClean() sends no cleanChanged when the stack is clean already.
  unsaved_without_step_ = false;
  history_.setClean();
  update_modified();
  emit fileChanged();
}

void Document::mark_modified() {
  end_stroke();
  if (modified_) return;
  unsaved_without_step_ = true;
  update_modified();
}

void Document::replace(std::vector<Board> boards) {
  // A stroke on the old set is no step of the new one.
  stroke_.reset();
  set_.may_grow(static_cast<long>(boards.size()));
  set_.assign(std::move(boards));
  // Steps of the old set name boards of a set that is gone; so do its
  // selected and pasted cells.
  history_.clear();
  selection_.clear();
  // clear() also returns the stack to its clean state, so after it only unsaved_without_step_ can
  // still make the document modified.
  update_modified();
  board_selection_.follow_set();
  emit setReplaced();
  board_selection_.tell();
}

void Document::new_blank() {
  stroke_.reset();
  set_.clear();
  std::vector<Board> one;
  // When the set may not grow, the new document has no board at all, a case the edits below check
  // for.
  if (set_.may_grow()) one.push_back(set_.make_board());
  set_.assign(std::move(one));
  history_.clear();
  selection_.clear();
  set_document("");
  board_selection_.follow_set();
  emit setReplaced();
  board_selection_.tell();
}

long Document::room() const { return set_.room(); }

bool Document::go_to(int index) {
  end_stroke();
  if (!set_.board_at(index)) return false;
  // Going to the board that is current already still returns true, but make_current() then sends
  // no signal.
  make_current(index);
  return true;
}

void Document::make_current(int index) {
  if (index == set_.current_index() || !set_.set_current(index)) return;
  board_selection_.follow_current();
  emit currentChanged(index);
  board_selection_.tell();
}

unsigned Document::begin_stroke() {
  end_stroke();
  // The caller passes this number to paint() with each cell; a number other than the open stroke's
  // begins a new step.
  return ++strokes_;
}

void Document::end_stroke() {
  if (!stroke_) return;
  // The stroke is taken out before the push, as the push sends signals: anything that comes back
  // to end_stroke() meanwhile finds none open and cannot push it twice.
  OpenStroke s = std::move(*stroke_);
  stroke_.reset();
  // Cells painted back to what they held before the stroke are no change.
  std::erase_if(s.changes, [](const CellChange& c) { return c.before == c.after; });
  // The cells are painted already: the command's redo() puts the same codes
  // in them again, which changes nothing.
  if (!s.changes.empty()) history_.push(new PaintCells(*this, s.board, std::move(s.changes)));
  // A stroke whose cells all came back to their old codes leaves no step, so the modified state it
  // had raised may drop again here.
  update_modified();
}

// --- Edits: each pushes its command, whose redo() makes the change.

// A board that cannot be made leaves its command obsolete, and the stack
// drops it: the count tells whether the board came.
// Without room for a board nothing is pushed, so the steps to redo stay.
bool Document::insert_board() {
  end_stroke();
  if (set_.room() < 1) return false;
  const int before = count();
  history_.push(new InsertBoard(*this));
  return count() > before;
}

bool Document::append_board() {
  end_stroke();
  if (set_.room() < 1) return false;
  const int before = count();
  history_.push(new AppendBoard(*this));
  return count() > before;
}

bool Document::paste_board(const BoardBlock& block) {
  end_stroke();
  if (set_.room() < 1) return false;
  const int before = count();
  history_.push(new PasteBoard(*this, block));
  return count() > before;
}

bool Document::delete_board() {
  end_stroke();
  if (!current_board()) return false;
  history_.push(new DeleteBoard(*this));
  return true;
}

bool Document::cut_board() {
  end_stroke();
  if (!current_board()) return false;
  history_.push(new CutBoard(*this));
  return true;
}

bool Document::move_board_earlier() {
  end_stroke();
  const int from = board_index();
  // Stops the first board, at 0, and a negative index, which stands for no current board.
  if (from <= 0) return false;
  history_.push(new MoveBoard(*this, from, from - 1));
  return true;
}

bool Document::move_board_later() {
  end_stroke();
  const int from = board_index();
  // With 5 boards the last index is 4, and 4 + 1 >= 5 stops it.
  if (from < 0 || from + 1 >= count()) return false;
  history_.push(new MoveBoard(*this, from, from + 1));
  return true;
}

bool Document::set_bonus_flags(std::uint8_t flags) {
  end_stroke();
  const Board* b = current_board();
  // Setting the same flags pushes nothing; an empty step would also delete the steps to redo, as
  // each push does.
  if (!b || b->bonus_flags == flags) return false;
  history_.push(new SetBonusFlags(*this, board_index(), b->bonus_flags, flags));
  return true;
}

bool Document::paint(int cell, std::uint8_t code, unsigned stroke) {
  const Board* b = current_board();
  if (!b || cell < 0 || cell >= board_cells || b->cell(cell) == code) return false;
  // Another press, or the same press gone on to another board: a new step.
  if (stroke_ && (stroke_->id != stroke || stroke_->board != board_index())) end_stroke();
  if (!stroke_) stroke_ = OpenStroke{stroke, board_index(), {}};
  auto& changes = stroke_->changes;
  // Each cell has one entry per stroke. A cell going from 1 to 2 and then to 3 keeps 1 as `before`
  // and only moves `after` to 3, so one undo restores what was there before the stroke.
  const auto at = std::find_if(changes.begin(), changes.end(), [&](const CellChange& c) { return c.cell == cell; });
  if (at == changes.end())
    changes.push_back({static_cast<std::uint8_t>(cell), b->cell(cell), code});
  else
    at->after = code;
  // The write comes after the recording, which had to read the old code from the board.
  set_cell(board_index(), cell, code);
  update_modified();
  return true;
}

// Pushes only the cells that differ from `after` and returns how many; 0 means that nothing was
// pushed. The bonus flags in `after` are not looked at.
int Document::change_board(int index, const Board& after, const QString& text) {
  end_stroke();
  const Board* b = set_.board_at(index);
  if (!b) return 0;
  std::vector<CellChange> changes;
  for (int c = 0; c < board_cells; ++c)
    if (b->cell(c) != after.cell(c)) changes.push_back({static_cast<std::uint8_t>(c), b->cell(c), after.cell(c)});
  if (changes.empty()) return 0;
  // Counted before the changes are moved into the command.
  const int n = static_cast<int>(changes.size());
  history_.push(new PaintCells(*this, index, std::move(changes), text));
  return n;
}

// The table gives the new code for each old one, and a code that maps to itself stays. Each cell
// is looked up once, from its old code, so a table that swaps 3 and 5 works in a single pass.
long Document::change_codes(const std::array<CellCode, 256>& table, bool every_board, const QString& text) {
  end_stroke();
  if (!every_board) {
    const Board* b = current_board();
    if (!b) return 0;
    Board after = *b;
    for (auto& code : after.rows) code = table[code];
    return change_board(board_index(), after, text);
  }
  std::vector<BoardCellChanges> boards;
  long n = 0;
  for (int i = 0; i < count(); ++i) {
    const Board& b = *set_.board_at(i);
    std::vector<CellChange> changes;
    for (int c = 0; c < board_cells; ++c) {
      const CellCode before = b.cell(c);
      if (table[before] != before) changes.push_back({static_cast<std::uint8_t>(c), before, table[before]});
    }
    if (changes.empty()) continue;
    n += static_cast<long>(changes.size());
    boards.push_back({i, std::move(changes)});
  }
  // All boards go into one command, so a single undo takes the whole change back.
  if (!boards.empty()) history_.push(new ChangeBoardsCells(*this, std::move(boards), text));
  return n;
}

bool Document::undo() {
  // An open stroke becomes a step first, so it is what this undo takes back.
  end_stroke();
  if (!history_.canUndo()) return false;
  history_.undo();
  return true;
}

bool Document::redo() {
  // If the open stroke holds real changes, closing it pushes a step and deletes the steps to redo,
  // and this returns false.
  end_stroke();
  if (!history_.canRedo()) return false;
  history_.redo();
  return true;
}

void Document::reload(std::vector<Board> boards) {
  end_stroke();
  // A step like any other edit, where replace() clears the history, so the set from before the
  // reload can be had back by undo.
  history_.push(new ReloadSet(*this, std::move(boards)));
  // What the file holds is what is saved.
  history_.setClean();
  unsaved_without_step_ = false;
  update_modified();
}

// --- Raw changes

void Document::put_set(const std::vector<Board>& boards, int current) {
  set_.assign(boards);
  // A negative `current` leaves the current board as assign() set it.
  if (current >= 0) set_.set_current(current);
  board_selection_.follow_set();
  emit setReplaced();
  board_selection_.tell();
}

bool Document::put_board(int index, const Board& b) {
  // A refused insertion returns before any signal, so no listener hears of a board that did not
  // come.
  if (!set_.insert_at(index, b)) return false;
  board_selection_.follow_set();
  emit boardInserted(index);
  board_selection_.tell();
  return true;
}

void Document::take_board(int index) {
  if (!set_.board_at(index)) return;
  set_.remove_at(index);
  board_selection_.follow_set();
  emit boardRemoved(index);
  board_selection_.tell();
}

void Document::swap_boards(int from, int to) {
  if (!set_.set_current(from)) return;
  // The set moves its current board by one place, which is why `from` was made current first. From
  // 4, `to` may be 3 or 5; any other target moves nothing.
  if (to == from - 1 ? !set_.move_board_earlier() : to == from + 1 ? !set_.move_board_later() : true) return;
  board_selection_.follow_set();
  emit boardMoved(from, to);
  board_selection_.tell();
}

void Document::set_board(int index, const Board& b) {
  Board* at = set_.board_at(index);
  if (!at) return;
  *at = b;
  emit boardChanged(index);
}

void Document::set_flags(int index, std::uint8_t flags) {
  Board* at = set_.board_at(index);
  if (!at) return;
  at->bonus_flags = flags;
  emit boardChanged(index);
}

void Document::set_cell(int index, int cell, std::uint8_t code) {
  Board* at = set_.board_at(index);
  if (!at || cell < 0 || cell >= board_cells) return;
  at->cell(cell) = code;
  emit cellChanged(index, cell);
}

void Document::put_cells(const std::vector<BoardCellChanges>& boards, bool after) {
  for (const BoardCellChanges& b : boards) {
    Board* at = set_.board_at(b.board);
    if (!at) continue;
    // One list serves both directions: the new codes when `after` is true, the old ones when it is
    // false.
    for (const CellChange& c : b.changes) at->cell(c.cell) = after ? c.after : c.before;
  }
  // One signal for the whole batch, where set_cell() sends one for each cell.
  emit boardsChanged();
}

std::optional<std::vector<Board>> Document::splice_boards(const std::vector<int>& gone, const std::vector<int>& at,
                                                          const std::vector<Board>& come, const BoardPick& after) {
  std::optional<std::vector<Board>> taken = set_.splice_boards(gone, at, come);
  // A refused splice returns before the selection is touched or a signal sent.
  if (!taken) return taken;
  // The current board and the board selection are taken from `after`, not worked out from the old
  // ones; move_boards() does the same.
  set_.set_current(after.current);
  board_selection_.put(after);
  emit boardsChanged();
  board_selection_.tell();
  return taken;
}

bool Document::move_boards(const std::vector<int>& from, const std::vector<int>& to, const BoardPick& after) {
  if (!set_.move_boards(from, to)) return false;
  set_.set_current(after.current);
  board_selection_.put(after);
  emit boardsChanged();
  board_selection_.tell();
  return true;
}
