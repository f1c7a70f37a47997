#include "panes/board_pane.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "board/board_set.h"
#include "panes/board_drawing.h"
#include "panes/selections.h"
#include "platform/platform.h"

bool board_image_failed = false;
BoardPane* board_pane = nullptr;
std::function<void()> stroke_begins;
std::function<void()> stroke_ends;
std::function<void()> cell_painted;

BoardPane::BoardPane(QWidget* parent) : QWidget(parent) {
  setObjectName("boardwc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  board_pane = this;
  // The pane is made at 100%; set_zoom gives it the image of the real zoom.
  if (!make_board_image(4)) {
    platform::show_error(msg_out_of_memory);
    board_image_failed = true;
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
}

BoardPane::~BoardPane() {
  if (board_pane == this) board_pane = nullptr;
}

void BoardPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // One image pixel to one device-independent pixel, never smoothed.
  const QRect grid = board_image.isNull() ? QRect() : QRect(QPoint(0, 0), board_image.size());
  if (!grid.isNull()) painter.drawImage(0, 0, board_image);
  const QRegion rest = QRegion(event->rect()).subtracted(grid);
  const QColor background = palette().color(QPalette::Base);
  for (const QRect& r : rest) painter.fillRect(r, background);
}

void BoardPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    paint_at(event->position(), left_brick);
  else if (event->button() == Qt::RightButton)
    paint_at(event->position(), right_brick);
}

void BoardPane::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    paint_at(event->position(), left_brick);
  else if (event->buttons() & Qt::RightButton)
    paint_at(event->position(), right_brick);
}

void BoardPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton && stroke_ends) stroke_ends();
}

void BoardPane::paint_at(const QPointF& pos, int entry) {
  // A drag that leaves the pane reports positions outside it, negative ones
  // included; they name no cell.
  const double px = std::floor(pos.x());
  const double py = std::floor(pos.y());
  if (px < 0 || py < 0 || px > 0xFFFF || py > 0xFFFF) return;
  const auto x = static_cast<std::uint16_t>(px);
  const auto y = static_cast<std::uint16_t>(py);
  const int column = x / (4 * zoom);
  const int row = y / (2 * zoom);
  if (stroke_begins) stroke_begins();
  if (paint_cell(column, row, entry)) {
    repaint();
    if (cell_painted) cell_painted();
  }
}

void redraw_board() {
  for (int row = 0; row < board_rows; ++row)
    for (int column = 0; column < board_columns; ++column) draw_cell(column, row);
  if (board_pane) board_pane->update();
}
