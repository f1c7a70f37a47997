#include "pane_tools/pane_tool.h"

#include <QPainter>
#include <utility>

#include "board/cell_codes.h"
#include "document/board_document.h"
#include "pane_tools/selections.h"

QCursor PaneTool::cursor() const {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Each line drawn white and wide first, then black on it: seen on any brick.
  for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(7, 0, 7, 14);
    p.drawLine(0, 7, 14, 7);
    draw_sign(p, QRect(QPoint(16, 16), QSize(13, 13)));
  }
  p.end();
  return QCursor(pixmap, 7, 7);
}

QPixmap PaneTool::sign() const {
  // The pointer draws the sign in the 16-pixel square at its lower right,
  // with a white edge that keeps it visible on any background.
  return cursor().pixmap().copy(15, 15, 16, 16);
}

std::optional<CellRect> PaneTool::frame(const ToolContext& ctx) const { return ctx.selection.area(); }

bool PaneTool::takes_press(ToolContext& ctx, const CellEvent& event) {
  if (event.button != Qt::LeftButton && event.button != Qt::RightButton) return false;
  if (!on_board(event.cell) || !ctx.doc.current_board()) return false;
  ctx.doc.end_stroke();
  return true;
}

int PaneTool::entry_of(const ToolContext& ctx, Qt::MouseButton button) {
  return button == Qt::RightButton ? ctx.choices.right_brick : ctx.choices.left_brick;
}

CellCode PaneTool::code_of(const ToolContext& ctx, int entry) {
  return code_for_entry(entry, ctx.choices.current_palette);
}

std::vector<CellPos> PaneTool::mirrored_cells(const ToolContext& ctx, const std::vector<CellPos>& cells) const {
  return mirrored(cells, takes_mirror() ? ctx.choices.mirror : Mirror::Off);
}
