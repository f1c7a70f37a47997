/*
 * Carries one drag from press to release: preview() rebuilds the board from the stored ends and
 * entry through the subclass's shape(), and release() commits that same result as one change.
 */
#include "pane_tools/shape_tool.h"

#include <algorithm>

#include "document/board_document.h"

// A cell at x = -3 becomes column 0.
CellPos clamped_to_board(CellPos p) {
  return {std::clamp(p.x, 0, board_columns - 1), std::clamp(p.y, 0, board_rows - 1)};
}

void ShapeTool::press(ToolContext& ctx, const CellEvent& e) {
  if (!takes_press(ctx, e)) return;
  drag_ = Drag{e.cell, e.cell, entry_of(ctx, e.button)};
}

void ShapeTool::move(ToolContext&, const CellEvent& e) {
  if (drag_) drag_->to = clamped_to_board(e.cell);
}

void ShapeTool::release(ToolContext& ctx, const CellEvent& e) {
  // While another button is still held the drag goes on.
  if (!drag_ || e.buttons != Qt::NoButton) return;
  // Taken before the reset, since preview() gives nothing without drag_.
  const std::optional<Board> shape = preview(ctx);
  drag_.reset();
  if (shape) ctx.doc.change_board(ctx.doc.board_index(), *shape, name());
}

bool ShapeTool::cancel(ToolContext&) {
  if (!drag_) return false;
  drag_.reset();
  return true;
}

std::optional<Board> ShapeTool::preview(const ToolContext& ctx) const {
  const Board* board = ctx.doc.current_board();
  if (!drag_ || !board) return std::nullopt;
  // Starts from the document's unchanged board each time, so earlier positions of the drag leave
  // no trace.
  return painted(*board, mirrored_cells(ctx, shape(drag_->from, drag_->to)), code_of(ctx, drag_->entry));
}
