// Fill: the area of like cells around the cell pressed takes the button's
// brick; with Shift, every cell of the board that holds the same code does.
#include <QPainter>
#include <QPainterPath>

#include "document/board_document.h"
#include "pane_tools/pane_tool.h"

namespace {

class FillTool : public PaneTool {
 public:
  QString name() const override { return QStringLiteral("Fill"); }
  QString menu_text() const override { return QStringLiteral("&Fill"); }
  QString key() const override { return QStringLiteral("F"); }
  void draw_sign(QPainter& p, QRect box) const override {
    // A tipped bucket and the drop that falls from it.
    QPainterPath bucket;
    bucket.moveTo(box.left() + 2, box.top() + 5);
    bucket.lineTo(box.left() + 7, box.top());
    bucket.lineTo(box.left() + 12, box.top() + 5);
    bucket.lineTo(box.left() + 7, box.top() + 10);
    bucket.closeSubpath();
    p.drawPath(bucket);
    p.setBrush(p.pen().color());
    p.drawEllipse(QPoint(box.left() + 2, box.bottom() - 1), 2, 2);
    p.setBrush(Qt::NoBrush);
  }

  void press(ToolContext& ctx, const CellEvent& e) override {
    if (!takes_press(ctx, e)) return;
    const Board& board = *ctx.doc.current_board();
    const bool everywhere = e.modifiers & Qt::ShiftModifier;
    const std::vector<CellPos> area =
        everywhere ? cells_holding(board, board.cell(cell_number(e.cell))) : fill_area(board, e.cell);
    ctx.doc.change_board(ctx.doc.board_index(),
                         painted(board, mirrored_cells(ctx, area), code_of(ctx, entry_of(ctx, e.button))),
                         everywhere ? QStringLiteral("Replace on Board") : QStringLiteral("Fill"));
  }
};

}  // namespace

std::unique_ptr<PaneTool> make_fill_tool() { return std::make_unique<FillTool>(); }
