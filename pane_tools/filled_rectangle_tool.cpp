// Filled Rectangle: every cell of the rectangle between the cell pressed
// and the cell released.
#include <QPainter>

#include "pane_tools/shape_tool.h"

namespace {

class FilledRectangleTool : public ShapeTool {
 public:
  QString name() const override { return QStringLiteral("Filled Rectangle"); }
  QString short_name() const override { return QStringLiteral("Filled Rect"); }
  QString menu_text() const override { return QStringLiteral("Filled Rec&tangle"); }
  QString key() const override { return QStringLiteral("Shift+R"); }
  void draw_sign(QPainter& p, QRect box) const override { p.fillRect(box.adjusted(0, 3, 1, -2), p.pen().color()); }

 protected:
  std::vector<CellPos> shape(CellPos a, CellPos b) const override { return rect_cells(a, b, true); }
};

}  // namespace

std::unique_ptr<PaneTool> make_filled_rectangle_tool() { return std::make_unique<FilledRectangleTool>(); }
