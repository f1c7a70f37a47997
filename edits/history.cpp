/*
 * Carries out each edit on the current board and keeps it as a step on one undo stack. An edit
 * ends any open stroke, changes the set, then records a command holding what undo needs; one that
 * returns false records nothing. The stack's clean state drives the modified mark, and
 * follow_document() passes changes back from the document to the stack.
 */
#include "edits/history.h"

#include "board/board_set.h"
#include "document/document.h"
#include "edits/board_commands.h"
#include "edits/paint_stroke.h"

namespace edits {
namespace {
unsigned long seen_generation = 0;

int current_position() { return current_board ? board_index(current_board) : -1; }
}  // namespace

QUndoStack& history() {
  static QUndoStack* stack = [] {
    auto* s = new QUndoStack;
    s->setUndoLimit(history_limit);
    QObject::connect(s, &QUndoStack::cleanChanged, [](bool clean) {
      if (clean)
        clear_modified();
      else
        mark_modified();
    });
    return s;
  }();
  return *stack;
}

// push() takes ownership and calls redo() at once, which BoardEdit skips that first time because
// the edit is already in place.
void record(QUndoCommand* done) { history().push(done); }

void clear_history() {
  seen_generation = board_set_generation();
  history().clear();
}

void follow_document() {
  if (seen_generation != board_set_generation()) clear_history();
  // After a save this moves the clean point to the present step, so that undoing from it marks the
  // document modified again.
  if (!modified) history().setClean();
}

bool insert() {
  end_stroke();
  const int position = current_board ? board_index(current_board) : 0;
  if (!insert_board()) return false;
  record(new InsertBoard(position));
  return true;
}

bool append() {
  end_stroke();
  const int position = current_position();
  if (!append_board()) return false;
  record(new AppendBoard(position));
  return true;
}

namespace {
template <class Command>
bool delete_current() {
  end_stroke();
  if (!current_board) return false;
  const int position = board_index(current_board);
  // Position 2 with 3 boards after it gives 2 + 1 + 3 = 6. DeleteBoard::revert() uses the count to
  // tell an only or last board from the others.
  const int count = position + 1 + [] {
    int after = 0;
    for (const Board* b = current_board->next; b; b = b->next) ++after;
    return after;
  }();
  const BoardBlock gone = block_of_board(*current_board);
  delete_board();
  record(new Command(position, count, gone));
  return true;
}
}  // namespace

bool remove() { return delete_current<DeleteBoard>(); }
bool cut() { return delete_current<CutBoard>(); }

bool paste(const BoardBlock& block) {
  end_stroke();
  // Read before append_board() makes the new board current; undo looks for the pasted board at
  // this position + 1, so -1 leads to 0.
  const int position = current_position();
  if (!append_board()) return false;
  fill_board_from_block(*current_board, block);
  record(new PasteBoard(position, block));
  return true;
}

bool move_earlier() {
  end_stroke();
  if (!current_board || !current_board->prev) return false;
  const int from = board_index(current_board);
  move_board_earlier();
  record(new MoveBoard(from, true));
  return true;
}

bool move_later() {
  end_stroke();
  if (!current_board || !current_board->next) return false;
  const int from = board_index(current_board);
  move_board_later();
  record(new MoveBoard(from, false));
  return true;
}

bool set_flags(std::uint8_t flags) {
  end_stroke();
  if (!current_board || current_board->bonus_flags == flags) return false;
  const std::uint8_t before = current_board->bonus_flags;
  current_board->bonus_flags = flags;
  record(new SetBonusFlags(board_index(current_board), before, flags));
  return true;
}

bool undo() {
  // A stroke recorded here is itself the step to undo, so it must end before canUndo() is asked.
  end_stroke();
  if (!history().canUndo()) return false;
  history().undo();
  return true;
}

bool redo() {
  end_stroke();
  if (!history().canRedo()) return false;
  history().redo();
  return true;
}

}  // namespace edits
