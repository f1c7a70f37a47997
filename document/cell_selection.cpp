/*
 * Holds the selected rectangle and the block floating over the board, and turns edits of them into
 * calls of change_board on the document. Most changes pass through set(), which emits changed()
 * only when something differs. While cells float, area_ is their whole frame, even off the board;
 * once they are dropped it is clipped again.
 */
#include "document/cell_selection.h"

#include "document/board_document.h"

namespace {

// A rectangle with no cell on the board becomes no selection, so area_ is not left holding an
// empty one.
std::optional<CellRect> clipped(std::optional<CellRect> area) {
  if (area) area = area->on_board();
  if (area && area->empty()) area.reset();
  return area;
}

CellRect frame_of(const FloatingCells& f) { return {f.at.x, f.at.y, f.block.w, f.block.h}; }

}  // namespace

CellSelection::CellSelection(Document& doc) : doc_(doc) {}

void CellSelection::set(std::optional<CellRect> area, std::optional<FloatingCells> floating) {
  if (area == area_ && floating == floating_) return;
  area_ = std::move(area);
  floating_ = std::move(floating);
  emit changed();
}

std::optional<CellBlock> CellSelection::cells() const {
  if (floating_) return floating_->block;
  const Board* board = doc_.current_board();
  if (!area_ || !board) return std::nullopt;
  return copy_cells(*board, *area_);
}

std::optional<Board> CellSelection::with_floating(const Board& board) const {
  if (!floating_) return std::nullopt;
  return put_cells(board, floating_->block, floating_->at);
}

void CellSelection::select(std::optional<CellRect> area) { set(clipped(area), floating_); }

void CellSelection::float_cells(const CellBlock& block, CellPos at) {
  // Cells still floating become their own step here; set() alone would overwrite and lose them.
  drop();
  const FloatingCells f{block, at};
  set(frame_of(f), f);
}

void CellSelection::move_floating(CellPos at) {
  if (!floating_) return;
  FloatingCells f = *floating_;
  f.at = at;
  set(frame_of(f), f);
}

bool CellSelection::drop() {
  if (!floating_) return false;
  const FloatingCells f = *floating_;
  // Taken away first: the step's change of the board is then drawn once.
  floating_.reset();
  if (const Board* board = doc_.current_board())
    doc_.change_board(doc_.board_index(), put_cells(*board, f.block, f.at), QStringLiteral("Paste Cells"));
  area_ = clipped(area_);
  // Emitted directly: floating_ is already reset, so set() would see no difference when clipping
  // left the area unchanged.
  emit changed();
  return true;
}

bool CellSelection::empty_cells() {
  if (floating_) {
    set(std::nullopt, std::nullopt);
    return true;
  }
  const Board* board = doc_.current_board();
  if (!area_ || !board) return false;
  // False also when the step changes no cell, not just when nothing is selected.
  return doc_.change_board(doc_.board_index(), emptied(*board, *area_), QStringLiteral("Delete Cells")) > 0;
}

bool CellSelection::move_by(int dx, int dy) {
  if (!area_) return false;
  if (floating_) {
    move_floating({floating_->at.x + dx, floating_->at.y + dy});
    return true;
  }
  const Board* board = doc_.current_board();
  if (!board) return false;
  const CellRect from = *area_;
  doc_.change_board(doc_.board_index(), moved_cells(*board, from, dx, dy, false), QStringLiteral("Move Cells"));
  // A column 3 moved by dx 2 becomes 5; whatever part of the rectangle passes the edge is clipped
  // off, unlike a floating frame.
  select(CellRect{from.x + dx, from.y + dy, from.w, from.h});
  return true;
}

bool CellSelection::end() {
  if (!area_) return false;
  // Leaves the landed cells selected, so the area still has to be cleared after it.
  drop();
  select(std::nullopt);
  return true;
}

void CellSelection::clear() { set(std::nullopt, std::nullopt); }
