#include "panes/tool_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

namespace {

// The sign of a tool in a 14 by 14 square at `at`.
void draw_sign(QPainter& p, Tool tool, QPoint at) {
  const QRect box(at, QSize(13, 13));
  switch (tool) {
    case Tool::Line:
      p.drawLine(box.bottomLeft(), box.topRight());
      break;
    case Tool::Rectangle:
      p.drawRect(box.adjusted(0, 3, 0, -3));
      break;
    case Tool::FilledRectangle:
      p.fillRect(box.adjusted(0, 3, 1, -2), p.pen().color());
      break;
    case Tool::Fill: {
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
      break;
    }
    case Tool::Select: {
      QPen dashes = p.pen();
      dashes.setStyle(Qt::DashLine);
      p.setPen(dashes);
      p.drawRect(box.adjusted(0, 2, 0, -2));
      break;
    }
    case Tool::Pick:
      // A dropper: its glass from the corner, its bulb at the top.
      p.drawLine(box.bottomLeft(), box.topRight() + QPoint(-4, 4));
      p.setBrush(p.pen().color());
      p.drawEllipse(box.topRight() + QPoint(-2, 2), 2, 2);
      p.setBrush(Qt::NoBrush);
      break;
    case Tool::Brush:
      break;
  }
}

}  // namespace

QCursor tool_cursor(Tool tool) {
  if (tool == Tool::Brush) return QCursor(Qt::ArrowCursor);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Each line drawn white and wide first, then black on it: seen on any brick.
  for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(7, 0, 7, 14);
    p.drawLine(0, 7, 14, 7);
    draw_sign(p, tool, QPoint(16, 16));
  }
  p.end();
  return QCursor(pixmap, 7, 7);
}
