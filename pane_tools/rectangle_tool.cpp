// Rectangle: the outline of the rectangle between the cell pressed and the
// cell released.
#include <QPainter>

#include "pane_tools/shape_tool.h"

namespace {

class RectangleTool : public ShapeTool {
 public:
  QString name() const override { return QStringLiteral("Rectangle"); }
  QString short_name() const override { return QStringLiteral("Rect"); }
  QString menu_text() const override { return QStringLiteral("&Rectangle"); }
  QString key() const override { return QStringLiteral("R"); }
  void draw_sign(QPainter& p, QRect box) const override { p.drawRect(box.adjusted(0, 3, 0, -3)); }

 protected:
  std::vector<CellPos> shape(CellPos a, CellPos b) const override { return rect_cells(a, b, false); }
};

}  // namespace

std::unique_ptr<PaneTool> make_rectangle_tool() { return std::make_unique<RectangleTool>(); }
