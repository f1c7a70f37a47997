#include "panes/board_pane.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "board/cell_codes.h"
#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "panes/selections.h"
#include "platform/platform.h"

namespace {
// A test seam, read when a pane makes an image.
std::atomic<bool> image_fails_for_tests{false};

QImage new_image(int z) { return image_fails_for_tests ? QImage() : make_board_image(z); }
}  // namespace

void BoardPane::set_image_failure_for_tests(bool fail) { image_fails_for_tests = fail; }

BoardPane::BoardPane(Document& doc, const BrickImages& images, Selections& selections, QWidget* parent)
    : QWidget(parent), doc_(doc), images_(images), selections_(selections) {
  setObjectName("boardwc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pane is made at 100%; set_zoom gives it the image of the real zoom.
  board_image_ = new_image(4);
  if (board_image_.isNull()) {
    platform::show_error(msg_out_of_memory);
    image_failed_ = true;
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
  // A painted cell is drawn alone; the window redraws the whole board for
  // every other change.
  connect(&doc_, &Document::cellChanged, this, [this](int index, int cell) {
    if (index != doc_.board_index()) return;
    if (preview_) return redraw_board();
    draw_cell(cell / 12, cell % 12);
    repaint();
  });
  // A new set has none of the old one's cells under way.
  connect(&doc_, &Document::setReplaced, this, [this] {
    drag_ = {};
    floating_.reset();
    preview_.reset();
    if (selection_) {
      selection_.reset();
      emit selectionChanged();
    }
  });
  connect(&selections_, &Selections::toolChanged, this, &BoardPane::tool_changed);
}

bool BoardPane::set_zoom(int z) {
  QImage img = new_image(z);
  if (img.isNull()) return false;
  board_image_ = std::move(img);
  zoom_ = z;
  redraw_board();
  return true;
}

void BoardPane::draw_cell(int column, int row) {
  ::draw_cell(board_image_, zoom_, shown_board(), images_, column, row);
}

void BoardPane::redraw_board() {
  update_preview();
  if (!board_image_.isNull()) draw_board(board_image_, zoom_, shown_board(), images_);
  update();
}

bool BoardPane::paint_cell(int column, int row, int entry) {
  if (column < 0 || column >= 9 || row < 0 || row >= 12 || entry < 0 || entry >= picker_entries) return false;
  return doc_.paint(column * 12 + row, code_for_entry(entry, selections_.current_palette), stroke_);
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

void BoardPane::mousePressEvent(QMouseEvent* event) {
  // Every tool but the brush, and Alt+click (pick) with the brush too.
  if (selections_.tool != Tool::Brush || (event->modifiers() & Qt::AltModifier) || dragging()) {
    tool_press(event);
    return;
  }
  // The first press starts a stroke, which lasts until the last button is
  // released (a second button pressed meanwhile paints into the same step).
  if (!pressing_) {
    stroke_ = doc_.begin_stroke();
    pressing_ = true;
  }
  if (event->button() == Qt::LeftButton)
    paint_at(event->position(), selections_.left_brick);
  else if (event->button() == Qt::RightButton)
    paint_at(event->position(), selections_.right_brick);
}

void BoardPane::mouseMoveEvent(QMouseEvent* event) {
  if (selections_.tool != Tool::Brush || dragging()) {
    tool_move(event);
    return;
  }
  if (event->buttons() & Qt::LeftButton)
    paint_at(event->position(), selections_.left_brick);
  else if (event->buttons() & Qt::RightButton)
    paint_at(event->position(), selections_.right_brick);
}

void BoardPane::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging()) {
    tool_release(event);
    return;
  }
  // The last button up ends the stroke: what it painted is one step.
  if (event->buttons() != Qt::NoButton) return;
  doc_.end_stroke();
  pressing_ = false;
}

void BoardPane::paint_at(const QPointF& pos, int entry) {
  // A drag that leaves the pane reports positions outside it, negative ones
  // included; they name no cell.
  const double px = std::floor(pos.x());
  const double py = std::floor(pos.y());
  if (px < 0 || py < 0 || px > 0xFFFF || py > 0xFFFF) return;
  const auto x = static_cast<std::uint16_t>(px);
  const auto y = static_cast<std::uint16_t>(py);
  // With a mirror on, each cell's images are painted in the same stroke.
  const CellPos cell{x / (4 * zoom_), y / (2 * zoom_)};
  if (selections_.mirror == Mirror::Off) {
    paint_cell(cell.x, cell.y, entry);
    return;
  }
  for (const CellPos& c : mirrored({cell}, selections_.mirror)) paint_cell(c.x, c.y, entry);
}
