/*
 * Carries out the undoable edits of a document's board set. The constructors note positions and
 * board bytes while the document is still in its state before the edit, so a command has to be
 * built right before it is pushed. After that, redo() and undo() work from those notes through
 * calls on the document, and rely on the set being as the neighbouring steps of the history left
 * it.
 */
#include "document/edits.h"

#include <algorithm>

#include "document/board_document.h"

namespace {
QString text_of(const char* text) { return QString::fromLatin1(text); }
}  // namespace

InsertBoard::InsertBoard(Document& doc)
    : QUndoCommand(text_of("Insert")),
      doc_(doc),
      position_(doc.board_index() < 0 ? 0 : doc.board_index()),
      board_(doc.set().make_board()) {}

void InsertBoard::redo() {
  if (!doc_.put_board(position_, board_)) setObsolete(true);
}

// The next board, the one that was current before, becomes current again.
void InsertBoard::undo() { doc_.take_board(position_); }

AppendBoard::AppendBoard(Document& doc, const char* text)
    : QUndoCommand(text_of(text)), doc_(doc), position_(doc.board_index() + 1), board_(doc.set().make_board()) {}

void AppendBoard::redo() {
  if (!doc_.put_board(position_, board_)) setObsolete(true);
}

void AppendBoard::undo() {
  doc_.take_board(position_);
  // The board it was appended after is current again.
  doc_.make_current(position_ - 1);
}

// The base class makes a blank board; its contents are filled in here, before the push runs
// redo().
PasteBoard::PasteBoard(Document& doc, const BoardBlock& block) : AppendBoard(doc, "Paste Board") {
  fill_board_from_block(board_, block);
}

DeleteBoard::DeleteBoard(Document& doc, const char* text)
    : QUndoCommand(text_of(text)), doc_(doc), position_(doc.board_index()), only_(doc.count() == 1) {
  // A whole copy, so that undo can put the board back unchanged. There must be a current board.
  gone_ = *doc.current_board();
}

void DeleteBoard::redo() {
  if (only_) {
    // The blank board takes the deleted board's header bytes.
    Board blank = doc_.set().make_board();
    blank.reserved = gone_.reserved;
    blank.bonus_flags = gone_.bonus_flags;
    doc_.make_current(0);
    doc_.set_board(0, blank);
  } else {
    doc_.take_board(position_);
  }
}

void DeleteBoard::undo() {
  if (only_) {
    doc_.make_current(0);
    doc_.set_board(0, gone_);
  } else if (!doc_.put_board(position_, gone_)) {
    setObsolete(true);
  }
}

MoveBoard::MoveBoard(Document& doc, int from, int to)
    : QUndoCommand(text_of(to < from ? "Move Earlier" : "Move Later")), doc_(doc), from_(from), to_(to) {}

void MoveBoard::redo() { doc_.swap_boards(from_, to_); }
// Swapping the same two places again restores the order.
void MoveBoard::undo() { doc_.swap_boards(to_, from_); }

SetBonusFlags::SetBonusFlags(Document& doc, int position, std::uint8_t before, std::uint8_t after)
    : QUndoCommand(text_of("Flags")), doc_(doc), position_(position), before_(before), after_(after) {}

void SetBonusFlags::redo() {
  doc_.make_current(position_);
  doc_.set_flags(position_, after_);
}

void SetBonusFlags::undo() {
  doc_.make_current(position_);
  doc_.set_flags(position_, before_);
}

// At index 7 with five boards read, the new index is 4. An empty list gives -1, since clamp needs
// a low bound no greater than the high one. Members are set in the order of their declaration, so
// after_ is filled before its size is read.
ReloadSet::ReloadSet(Document& doc, std::vector<Board> boards)
    : QUndoCommand(text_of("Reload")),
      doc_(doc),
      before_(doc.boards()),
      after_(std::move(boards)),
      before_index_(doc.board_index()),
      after_index_(after_.empty() ? -1 : std::clamp(before_index_, 0, static_cast<int>(after_.size()) - 1)) {}

void ReloadSet::redo() { doc_.put_set(after_, after_index_); }
void ReloadSet::undo() { doc_.put_set(before_, before_index_); }
