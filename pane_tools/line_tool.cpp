// Line: a straight line from the cell pressed to the cell released.
#include <QPainter>

#include "pane_tools/shape_tool.h"

namespace {

class LineTool : public ShapeTool {
 public:
  QString name() const override { return QStringLiteral("Line"); }
  QString menu_text() const override { return QStringLiteral("&Line"); }
  QString key() const override { return QStringLiteral("L"); }
  void draw_sign(QPainter& p, QRect box) const override { p.drawLine(box.bottomLeft(), box.topRight()); }

 protected:
  std::vector<CellPos> shape(CellPos a, CellPos b) const override { return line_cells(a, b); }
};

}  // namespace

std::unique_ptr<PaneTool> make_line_tool() { return std::make_unique<LineTool>(); }
