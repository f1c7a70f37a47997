#include "panes/tool_status.h"

#include <QPainter>
#include <algorithm>

#include "pane_tools/tool_registry.h"

namespace {

constexpr int sign_size = 16;
constexpr int gap = 4;   // between the sign and the name
constexpr int edge = 3;  // after the part, at the bar's end, where there is room

const char* const mirror_names[mirror_count] = {"", "Left/Right", "Top/Bottom", "Both"};

// The tool's sign on a transparent square, with the mirror's axes across it
// in the colour the board pane draws them in.
QPixmap make_sign(const PaneTool& tool, Mirror mirror) {
  QPixmap sign = tool.sign();
  QPainter p(&sign);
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
  show_tool(0, Mirror::Off);
}

void ToolStatus::show_tool(int tool, Mirror mirror) {
  const PaneTool& t = tool_info(tool);
  const int m = static_cast<int>(mirror);
  const QString name = t.name();
  forms_ = {name};
  if (m) forms_.prepend(name + QStringLiteral(", Mirror ") + QString::fromLatin1(mirror_names[m]));
  if (t.short_name() != name) forms_.append(t.short_name());
  sign_ = make_sign(t, mirror);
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
