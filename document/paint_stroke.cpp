#include "document/paint_stroke.h"

#include "board/board_set.h"
#include "document/board_document.h"

PaintCells::PaintCells(Document& doc, int position, std::vector<CellChange> changes, const QString& text)
    : QUndoCommand(text), doc_(doc), position_(position), changes_(std::move(changes)) {}

void PaintCells::redo() { put(true); }

void PaintCells::undo() { put(false); }

// One cell is told of as a cell; several as a change of the board, so that
// the views draw the board once, not once per cell.
void PaintCells::put(bool after) {
  const Board* now = doc_.board_at(position_);
  if (!now) return setObsolete(true);
  doc_.make_current(position_);
  Board b = *now;
  int changed = 0, last = -1;
  for (const CellChange& c : changes_) {
    const std::uint8_t code = after ? c.after : c.before;
    if (b.cell(c.cell) == code) continue;
    b.cell(c.cell) = code;
    ++changed;
    last = c.cell;
  }
  // The first redo of a painted stroke finds its cells painted already.
  if (changed == 1)
    doc_.set_cell(position_, last, b.cell(last));
  else if (changed > 1)
    doc_.set_board(position_, b);
}

ChangeBoardsCells::ChangeBoardsCells(Document& doc, std::vector<BoardCellChanges> boards, const QString& text)
    : QUndoCommand(text), doc_(doc), boards_(std::move(boards)) {}

void ChangeBoardsCells::redo() { doc_.put_cells(boards_, true); }

void ChangeBoardsCells::undo() { doc_.put_cells(boards_, false); }
