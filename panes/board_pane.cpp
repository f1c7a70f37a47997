#include "panes/board_pane.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <utility>

#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "pane_tools/pane_tool.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_box.h"
#include "platform/platform.h"

BoardPane::BoardPane(Document& doc, const BrickImages& images, Selections& selections, ToolBox& tools,
                     BoardImageMaker make_image, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      images_(images),
      selections_(selections),
      tools_(tools),
      make_image_(std::move(make_image)) {
  setObjectName("boardwc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pane is made at 100%; set_zoom gives it the image of the real zoom.
  board_image_ = make_image_(4);
  if (board_image_.isNull()) {
    platform::show_error(msg_out_of_memory);
    image_failed_ = true;
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
  // A painted cell is drawn alone; any other change of the board shown
  // draws it whole.
  connect(&doc_, &Document::cellChanged, this, [this](int index, int cell) {
    if (index != doc_.board_index()) return;
    if (shown_ || doc_.selection().floating()) return redraw_board();
    draw_cell(cell / board_rows, cell % board_rows);
    repaint();
  });
  for (auto signal : {&Document::boardInserted, &Document::boardRemoved, &Document::currentChanged,
                      &Document::boardChanged})
    connect(&doc_, signal, this, &BoardPane::redraw_board);
  connect(&doc_, &Document::boardMoved, this, &BoardPane::redraw_board);
  connect(&doc_, &Document::boardsChanged, this, &BoardPane::redraw_board);
  connect(&doc_, &Document::setReplaced, this, &BoardPane::redraw_board);
  connect(&doc_.selection(), &CellSelection::changed, this, &BoardPane::redraw_board);
  connect(&tools_, &ToolBox::previewChanged, this, &BoardPane::redraw_board);
  // The mirror's axes are drawn over the board.
  connect(&selections_, &Selections::toolChanged, this, qOverload<>(&QWidget::update));
  connect(&tools_, &ToolBox::toolChanged, this, [this] {
    if (selections_.tool == 0)
      unsetCursor();
    else
      setCursor(tools_.current().cursor());
  });
  if (selections_.tool != 0) setCursor(tools_.current().cursor());
}

bool BoardPane::set_zoom(int z) {
  QImage img = make_image_(z);
  if (img.isNull()) return false;
  board_image_ = std::move(img);
  zoom_ = z;
  redraw_board();
  return true;
}

void BoardPane::draw_cell(int column, int row) {
  ::draw_cell(board_image_, zoom_, shown_ ? &*shown_ : doc_.current_board(), images_, column, row);
}

void BoardPane::redraw_board() {
  shown_ = other_ ? other_ : tools_.shown_board();
  if (!board_image_.isNull()) draw_board(board_image_, zoom_, shown_ ? &*shown_ : doc_.current_board(), images_);
  update();
}

CellPos BoardPane::cell_at(const QPointF& pos) const {
  return {static_cast<int>(std::floor(pos.x() / (4 * zoom_))), static_cast<int>(std::floor(pos.y() / (2 * zoom_)))};
}

CellEvent BoardPane::cell_event(const QMouseEvent* event) const {
  return {cell_at(event->position()), event->button(), event->buttons(), event->modifiers()};
}

void BoardPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // One image pixel to one device-independent pixel, never smoothed.
  const QRect grid = board_image_.isNull() ? QRect() : QRect(QPoint(0, 0), board_image_.size());
  if (!grid.isNull()) painter.drawImage(0, 0, board_image_);
  const QRegion rest = QRegion(event->rect()).subtracted(grid);
  const QColor background = palette().color(QPalette::Base);
  for (const QRect& r : rest) painter.fillRect(r, background);
  draw_overlay(painter);
}

// The other version of a comparison is only looked at.
void BoardPane::mousePressEvent(QMouseEvent* event) {
  if (!other_) tools_.press(cell_event(event));
}

void BoardPane::mouseMoveEvent(QMouseEvent* event) {
  if (!other_) tools_.move(cell_event(event));
}

void BoardPane::mouseReleaseEvent(QMouseEvent* event) {
  if (!other_) tools_.release(cell_event(event));
}

void BoardPane::set_other_version(std::optional<Board> other) {
  if (!other && !other_) return;
  other_ = std::move(other);
  redraw_board();
}

void BoardPane::set_outlined(const std::bitset<board_cells>& cells) {
  if (cells == outlined_) return;
  outlined_ = cells;
  update();
}

QRect BoardPane::cell_rect_pixels(const CellRect& r) const {
  return QRect(r.x * 4 * zoom_, r.y * 2 * zoom_, r.w * 4 * zoom_, r.h * 2 * zoom_);
}

// Drawn over the board image, never into it: the mirror's axes, the
// selection's dashed frame and a comparison's outlines.
void BoardPane::draw_overlay(QPainter& painter) const {
  const int w = board_columns * 4 * zoom_;
  const int h = board_rows * 2 * zoom_;
  // Each cell that differs from the other version: black around yellow,
  // seen on every brick and on the white of an empty cell.
  for (int c = 0; c < board_cells; ++c) {
    if (!outlined_[static_cast<std::size_t>(c)]) continue;
    const QRect r = cell_rect_pixels({c / board_rows, c % board_rows, 1, 1}).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(r);
    painter.setPen(QPen(QColor(255, 220, 0), 1));
    painter.drawRect(r.adjusted(1, 1, -1, -1));
  }
  // The other version is framed in blue dashes: it cannot be painted.
  if (other_) {
    painter.setPen(QPen(QColor(0, 90, 220), 2, Qt::DashLine));
    painter.drawRect(QRect(1, 1, w - 2, h - 2));
  }
  const Mirror m = selections_.mirror;
  if (m != Mirror::Off) {
    painter.setPen(QPen(QColor(0, 200, 255), 1));
    // The vertical axis runs through the middle column, the horizontal one
    // between rows 5 and 6.
    if (m == Mirror::LeftRight || m == Mirror::Both) painter.drawLine(w / 2, 0, w / 2, h - 1);
    if (m == Mirror::TopBottom || m == Mirror::Both) painter.drawLine(0, h / 2, w - 1, h / 2);
  }
  if (const std::optional<CellRect> frame = tools_.frame()) {
    const QRect r = cell_rect_pixels(*frame).adjusted(0, 0, -1, -1);
    // White under black dashes: seen on light and dark bricks alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    QPen dashes(Qt::black, 1, Qt::DashLine);
    painter.setPen(dashes);
    painter.drawRect(r);
  }
}
