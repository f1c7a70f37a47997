#include "panes/pickers.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "pane_tools/selections.h"

namespace {

constexpr int palette_rows = palette_count;  // the palette picker's last row stays empty

// The row under a press, or -1 above the picker.
int row_at(const QPointF& pos, int z) {
  const double y = std::floor(pos.y());
  if (y < 0 || y > 0xFFFF) return -1;
  return static_cast<std::uint16_t>(y) / picker_row_height(z);
}

}  // namespace

int picker_row_height(int z) { return 2 * z + 2; }

QRect picker_content_rect(int row, int z) { return QRect(1, row * picker_row_height(z) + 1, 4 * z, 2 * z); }

void frame_row(QPainter& painter, int row, int z, const QColor& colour) {
  const int top = row * picker_row_height(z);
  const int width = 4 * z + 2;
  const int height = picker_row_height(z);
  painter.fillRect(0, top, width, 1, colour);
  painter.fillRect(0, top + height - 1, width, 1, colour);
  painter.fillRect(0, top, 1, height, colour);
  painter.fillRect(width - 1, top, 1, height, colour);
}

BrickPicker::BrickPicker(Selections& selections, const BrickImages& images, QWidget* parent)
    : QWidget(parent), selections_(selections), images_(images) {
  setObjectName("brickwc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The frames follow the bricks, the colourable images the palette.
  connect(&selections_, &Selections::changed, this, qOverload<>(&QWidget::update));
}

void BrickPicker::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  // Row 0 is the eraser and shows no image; an image that failed to load
  // leaves its row empty.
  // The rows are enlarged by the board's own pixel replication.
  const int z = selections_.zoom;
  QImage cell(4 * z, 2 * z, QImage::Format_RGB32);
  for (int slot = 1; slot <= image_slots; ++slot) {
    const QImage& image = images_.image(slot, selections_.current_palette);
    if (image.isNull()) continue;
    stretch_brick(cell, 0, 0, image, z);
    painter.drawImage(picker_content_rect(slot, z).topLeft(), cell);
  }
  // Red is drawn last, so a row that holds both choices shows red.
  frame_row(painter, selections_.left_brick, z, left_frame_colour);
  frame_row(painter, selections_.right_brick, z, right_frame_colour);
}

void BrickPicker::mousePressEvent(QMouseEvent* event) {
  const int row = row_at(event->position(), selections_.zoom);
  // Rows past the last entry name no brick.
  if (row < 0 || row >= picker_entries) return;
  if (event->button() == Qt::LeftButton)
    selections_.set_left_brick(row);
  else if (event->button() == Qt::RightButton)
    selections_.set_right_brick(row);
}

PalettePicker::PalettePicker(Selections& selections, QWidget* parent) : QWidget(parent), selections_(selections) {
  setObjectName("palettewc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&selections_, &Selections::changed, this, qOverload<>(&QWidget::update));
}

void PalettePicker::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  const int z = selections_.zoom;
  for (int i = 0; i < palette_rows; ++i)
    painter.fillRect(picker_content_rect(i, z), QColor(rgb_of(palettes[static_cast<std::size_t>(i)][1])));
  frame_row(painter, selections_.current_palette, z, left_frame_colour);
}

void PalettePicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = row_at(event->position(), selections_.zoom);
  if (row < 0 || row >= palette_rows) return;
  // Every cell keeps the palette of its own code: the board is not redrawn;
  // the brick picker shows its images in the new palette.
  selections_.set_current_palette(row);
}
