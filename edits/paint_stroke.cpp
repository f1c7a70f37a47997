/*
 * Puts recorded cell codes into the document on redo and takes them out on undo. Boards are looked
 * up by position at each run, and a PaintCells whose board is gone marks itself obsolete.
 */
#include "edits/paint_stroke.h"

#include "document/board_document.h"

PaintCells::PaintCells(Document& doc, int position, std::vector<CellChange> changes, const QString& text)
    : QUndoCommand(text), doc_(doc), position_(position), changes_(std::move(changes)) {}

void PaintCells::redo() {
  if (!doc_.board_at(position_)) return setObsolete(true);
  doc_.make_current(position_);
  // The first time the cells hold their codes already: nothing to tell.
  for (const CellChange& c : changes_)
    if (doc_.board_at(position_)->cell(c.cell) != c.after) doc_.set_cell(position_, c.cell, c.after);
}

// The list is walked forwards, so a cell may be in it only once: after 1 to 2 and 2 to 3, undo
// would end on 2.
void PaintCells::undo() {
  if (!doc_.board_at(position_)) return setObsolete(true);
  doc_.make_current(position_);
  for (const CellChange& c : changes_) doc_.set_cell(position_, c.cell, c.before);
}

ChangeBoardsCells::ChangeBoardsCells(Document& doc, std::vector<BoardCellChanges> boards, const QString& text)
    : QUndoCommand(text), doc_(doc), boards_(std::move(boards)) {}

void ChangeBoardsCells::redo() { doc_.put_cells(boards_, true); }

void ChangeBoardsCells::undo() { doc_.put_cells(boards_, false); }
