/*
 * Carries out and reverses the three changes a merge choice can make: new bytes in a board, a
 * board put back, a board taken out. Each redo and undo changes the document first and tells the
 * session afterwards, so what the session records describes a document that already holds the
 * result. The constructors only store both states; nothing changes until redo runs.
 */
#include "compare/merge_steps.h"

#include <utility>

#include "compare/merge_session.h"
#include "document/board_document.h"

TakeBytes::TakeBytes(Document& doc, MergeSession& session, int id, int board, const Board& before, const Board& after,
                     std::vector<char> taken_before, std::vector<char> taken_after, const QString& text)
    : QUndoCommand(text),
      doc_(doc),
      session_(session),
      id_(id),
      board_(board),
      before_(before),
      after_(after),
      taken_before_(std::move(taken_before)),
      taken_after_(std::move(taken_after)) {}

void TakeBytes::redo() {
  // A negative board_ leaves the document alone and changes only the sides taken. Otherwise the
  // board becomes current even when its bytes stay equal, so the user sees which board the step
  // concerned.
  if (board_ >= 0) {
    doc_.make_current(board_);
    if (after_ != before_) doc_.set_board(board_, after_);
  }
  session_.put_taken(id_, taken_after_);
}

void TakeBytes::undo() {
  if (board_ >= 0) {
    doc_.make_current(board_);
    if (after_ != before_) doc_.set_board(board_, before_);
  }
  session_.put_taken(id_, taken_before_);
}

PutBoardBack::PutBoardBack(Document& doc, MergeSession& session, int id, int place, const Board& board,
                           std::vector<char> taken_before, std::vector<char> taken_after, const QString& text)
    : QUndoCommand(text),
      doc_(doc),
      session_(session),
      id_(id),
      place_(place),
      board_(board),
      taken_before_(std::move(taken_before)),
      taken_after_(std::move(taken_after)) {}

void PutBoardBack::redo() {
  // No memory for the board: the stack drops the step.
  if (!doc_.put_board(place_, board_)) return setObsolete(true);
  session_.put_board(id_, place_);
  session_.put_taken(id_, taken_after_);
}

void PutBoardBack::undo() {
  doc_.take_board(place_);
  // The old position becomes the place: a board taken from 4 would stand before the one now at 4,
  // where redo inserts it.
  session_.put_board(id_, -1, place_);
  session_.put_taken(id_, taken_before_);
}

// The document must hold `board` at construction, because board_at(board) is dereferenced to fill
// gone_, the copy undo reinserts.
LeaveBoardOut::LeaveBoardOut(Document& doc, MergeSession& session, int id, int board, std::vector<char> taken_before,
                             std::vector<char> taken_after, const QString& text)
    : QUndoCommand(text),
      doc_(doc),
      session_(session),
      id_(id),
      board_(board),
      gone_(*doc.board_at(board)),
      taken_before_(std::move(taken_before)),
      taken_after_(std::move(taken_after)) {}

void LeaveBoardOut::redo() {
  doc_.take_board(board_);
  session_.put_board(id_, -1, board_);
  session_.put_taken(id_, taken_after_);
}

void LeaveBoardOut::undo() {
  // On failure the session is not told, so it still counts the board as out.
  if (!doc_.put_board(board_, gone_)) return setObsolete(true);
  session_.put_board(id_, board_);
  session_.put_taken(id_, taken_before_);
}
