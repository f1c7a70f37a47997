#include "panes/tool_status.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

#include "panes/tool_cursors.h"

namespace {

constexpr int sign_size = 16;
constexpr int gap = 4;   // between the sign and the name
constexpr int edge = 3;  // after the part, at the bar's end, where there is room

const char* const tool_names[tool_count] = {"Brush", "Line", "Rectangle", "Filled Rectangle", "Fill", "Select", "Pick"};
// What fits beside the sign at 125% and 150%.
const char* const short_names[tool_count] = {"Brush", "Line", "Rect", "Filled Rect", "Fill", "Select", "Pick"};
const char* const mirror_names[mirror_count] = {"", "Left/Right", "Top/Bottom", "Both"};

// The brush keeps the ordinary arrow over the board, so its sign is drawn
// here: a handle from the top right and the tuft at its end.
void draw_brush(QPainter& p) {
  for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(13, 2, 7, 8);
    QPainterPath tuft;
    tuft.moveTo(7, 8);
    tuft.cubicTo(4, 8, 3, 11, 2, 13);
    tuft.cubicTo(5, 13, 8, 12, 8, 9);
    p.setBrush(colour);
    p.drawPath(tuft);
    p.setBrush(Qt::NoBrush);
  }
}

// The tool's sign on a transparent square, with the mirror's axes across it
// in the colour the board pane draws them in.
QPixmap make_sign(Tool tool, Mirror mirror) {
  QPixmap sign(sign_size, sign_size);
  sign.fill(Qt::transparent);
  QPainter p(&sign);
  if (tool == Tool::Brush) {
    draw_brush(p);
  } else {
    // The pointer draws the sign in the 16-pixel square at its lower right,
    // with a white edge that keeps it visible on any background.
    const QPixmap pointer = tool_cursor(tool).pixmap();
    p.drawPixmap(QPoint(0, 0), pointer, QRect(15, 15, sign_size, sign_size));
  }
  // Over the sign, so that a filled shape does not hide them.
  p.setPen(QPen(QColor(0, 200, 255), 1));
  const int middle = sign_size / 2;
  if (mirror == Mirror::LeftRight || mirror == Mirror::Both) p.drawLine(middle, 0, middle, sign_size - 1);
  if (mirror == Mirror::TopBottom || mirror == Mirror::Both) p.drawLine(0, middle, sign_size - 1, middle);
  return sign;
}

}  // namespace

ToolStatus::ToolStatus(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  show_tool(Tool::Brush, Mirror::Off);
}

void ToolStatus::show_tool(Tool tool, Mirror mirror) {
  const int t = static_cast<int>(tool);
  const int m = static_cast<int>(mirror);
  const QString name = QString::fromLatin1(tool_names[t]);
  forms_ = {name};
  if (m) forms_.prepend(name + QStringLiteral(", Mirror ") + QString::fromLatin1(mirror_names[m]));
  if (QString::fromLatin1(short_names[t]) != name) forms_.append(QString::fromLatin1(short_names[t]));
  sign_ = make_sign(tool, mirror);
  setToolTip(text());
  update();
}

// The sign's white edge may be cut where a line of text is lower than the sign.
QSize ToolStatus::sizeHint() const { return {0, fontMetrics().height()}; }

QSize ToolStatus::minimumSizeHint() const { return sizeHint(); }

ToolStatus::Layout ToolStatus::layout() const {
  Layout l;
  QRect room = contentsRect();
  if (room.width() < sign_size) return l;
  room.setRight(room.right() - std::min(edge, room.width() - sign_size));
  const int text_room = room.width() - sign_size - gap;
  for (const QString& form : forms_) {
    if (fontMetrics().horizontalAdvance(form) <= text_room) {
      l.text = form;
      break;
    }
  }
  // Sign and name together at the right edge.
  const int text_width = l.text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(l.text);
  const int left = room.right() + 1 - text_width - (l.text.isEmpty() ? 0 : gap) - sign_size;
  l.sign = QRect(left, room.top() + (room.height() - sign_size) / 2, sign_size, sign_size);
  l.text_rect = QRect(l.sign.right() + 1 + gap, room.top(), text_width, room.height());
  return l;
}

QString ToolStatus::shown_text() const { return layout().text; }

QRect ToolStatus::sign_rect() const { return layout().sign; }

void ToolStatus::paintEvent(QPaintEvent*) {
  const Layout l = layout();
  if (l.sign.isEmpty()) return;
  QPainter p(this);
  p.drawPixmap(l.sign.topLeft(), sign_);
  if (!l.text.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(l.text_rect, Qt::AlignLeft | Qt::AlignVCenter, l.text);
  }
}
