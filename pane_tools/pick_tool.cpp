// Pick: a cell's brick becomes the pressed button's brick.
#include "pane_tools/pick_tool.h"

#include <QPainter>

#include "board/cell_codes.h"
#include "document/board_document.h"
#include "pane_tools/selections.h"

// Leaves both bricks and the palette alone unless the left or right button is pressed on a board
// cell whose code stands for a brick. The cell may lie off the board, so on_board() is asked
// before cell_number() is used to read it.
void pick_brick(ToolContext& ctx, const CellEvent& e) {
  if (e.button != Qt::LeftButton && e.button != Qt::RightButton) return;
  const Board* board = ctx.doc.current_board();
  if (!board || !on_board(e.cell)) return;
  const std::optional<Brick> brick = brick_of_code(board->cell(cell_number(e.cell)));
  if (!brick) return;
  if (e.button == Qt::RightButton)
    ctx.choices.set_right_brick(brick->entry);
  else
    ctx.choices.set_left_brick(brick->entry);
  // Both buttons share one palette, so picking with either changes it for both; a brick without a
  // palette leaves it as it was. The brick is set first, so listeners to changed() may run once
  // with the new brick and the old palette.
  if (brick->palette) ctx.choices.set_current_palette(*brick->palette);
}

namespace {

class PickTool : public PaneTool {
 public:
  QString name() const override { return QStringLiteral("Pick"); }
  QString menu_text() const override { return QStringLiteral("&Pick"); }
  QString key() const override { return QStringLiteral("I"); }
  bool takes_mirror() const override { return false; }
  void draw_sign(QPainter& p, QRect box) const override {
    // A dropper: its glass from the corner, its bulb at the top.
    p.drawLine(box.bottomLeft(), box.topRight() + QPoint(-4, 4));
    // The brush follows the pen because cursor() draws the sign twice, wide in white and then thin
    // in black.
    p.setBrush(p.pen().color());
    p.drawEllipse(box.topRight() + QPoint(-2, 2), 2, 2);
    p.setBrush(Qt::NoBrush);
  }
  void press(ToolContext& ctx, const CellEvent& e) override { pick_brick(ctx, e); }
};

}  // namespace

std::unique_ptr<PaneTool> make_pick_tool() { return std::make_unique<PickTool>(); }
