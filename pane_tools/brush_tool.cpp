// Brush: paints cell by cell as the mouse goes, the left button the left
// brick, the right one the right brick; the editor's first and default
// tool. Everything one press paints, until the last button is up, is one
// step (a second button pressed meanwhile paints into the same step).
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "board/cell_codes.h"
#include "document/board_document.h"
#include "pane_tools/pane_tool.h"
#include "pane_tools/selections.h"

namespace {

class BrushTool : public PaneTool {
 public:
  QString name() const override { return QStringLiteral("Brush"); }
  QString menu_text() const override { return QStringLiteral("&Brush"); }
  QString key() const override { return QStringLiteral("B"); }
  // The ordinary arrow: the editor as it always was.
  QCursor cursor() const override { return QCursor(Qt::ArrowCursor); }
  void draw_sign(QPainter& p, QRect box) const override {
    // A handle from the top right and the tuft at its end.
    const QPoint o = box.topLeft();
    p.drawLine(o + QPoint(13, 2), o + QPoint(7, 8));
    QPainterPath tuft;
    tuft.moveTo(o + QPoint(7, 8));
    tuft.cubicTo(o + QPoint(4, 8), o + QPoint(3, 11), o + QPoint(2, 13));
    tuft.cubicTo(o + QPoint(5, 13), o + QPoint(8, 12), o + QPoint(8, 9));
    p.setBrush(p.pen().color());
    p.drawPath(tuft);
    p.setBrush(Qt::NoBrush);
  }
  // The arrow carries no sign: the status bar's is drawn on its own, white
  // under black as the pointers' are.
  QPixmap sign() const override {
    QPixmap sign(16, 16);
    sign.fill(Qt::transparent);
    QPainter p(&sign);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
      p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      draw_sign(p, QRect(0, 0, 13, 13));
    }
    return sign;
  }

  void press(ToolContext& ctx, const CellEvent& e) override {
    // The first press starts a stroke, which lasts until the last button is released.
    if (!pressing_) {
      stroke_ = ctx.doc.begin_stroke();
      pressing_ = true;
    }
    if (e.button == Qt::LeftButton)
      paint(ctx, e.cell, ctx.choices.left_brick);
    else if (e.button == Qt::RightButton)
      paint(ctx, e.cell, ctx.choices.right_brick);
  }
  void move(ToolContext& ctx, const CellEvent& e) override {
    if (e.buttons & Qt::LeftButton)
      paint(ctx, e.cell, ctx.choices.left_brick);
    else if (e.buttons & Qt::RightButton)
      paint(ctx, e.cell, ctx.choices.right_brick);
  }
  void release(ToolContext& ctx, const CellEvent& e) override {
    // The last button up ends the stroke: what it painted is one step.
    if (e.buttons != Qt::NoButton) return;
    ctx.doc.end_stroke();
    pressing_ = false;
  }

 private:
  // With a mirror on, each cell's images are painted in the same stroke;
  // cells off the board (a drag that left the pane) are none.
  void paint(ToolContext& ctx, CellPos cell, int entry) {
    if (entry < 0 || entry >= picker_entries) return;
    for (const CellPos& c : mirrored_cells(ctx, {cell}))
      ctx.doc.paint(cell_number(c), code_for_entry(entry, ctx.choices.current_palette), stroke_);
  }

  unsigned stroke_ = 0;    // the stroke being painted
  bool pressing_ = false;  // a button is held since a press on the pane
};

}  // namespace

std::unique_ptr<PaneTool> make_brush_tool() { return std::make_unique<BrushTool>(); }
