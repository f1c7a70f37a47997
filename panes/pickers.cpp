#include "panes/pickers.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "board/cell_codes.h"
#include "panes/board_drawing.h"
#include "panes/brick_images.h"
#include "panes/selections.h"

BrickPicker* brick_picker = nullptr;

namespace {

constexpr int palette_rows = palette_count;  // the palette picker's last row stays empty

// The row under a press, or -1 above the picker.
int row_at(const QPointF& pos) {
  const double y = std::floor(pos.y());
  if (y < 0 || y > 0xFFFF) return -1;
  return static_cast<std::uint16_t>(y) / picker_row_height();
}

}  // namespace

int picker_row_height() { return 2 * zoom + 2; }

QRect picker_content_rect(int row) { return QRect(1, row * picker_row_height() + 1, 4 * zoom, 2 * zoom); }

void frame_row(QPainter& painter, int row, const QColor& colour) {
  const int top = row * picker_row_height();
  const int width = 4 * zoom + 2;
  const int height = picker_row_height();
  painter.fillRect(0, top, width, 1, colour);
  painter.fillRect(0, top + height - 1, width, 1, colour);
  painter.fillRect(0, top, 1, height, colour);
  painter.fillRect(width - 1, top, 1, height, colour);
}

BrickPicker::BrickPicker(QWidget* parent) : QWidget(parent) {
  setObjectName("brickwc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  brick_picker = this;
  on_bricks_recoloured = [] {
    if (brick_picker) brick_picker->update();
  };
}

BrickPicker::~BrickPicker() {
  if (brick_picker == this) brick_picker = nullptr;
}

void BrickPicker::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  // Row 0 is the eraser and shows no image; an image that failed to load
  // leaves its row empty.
  // The rows are enlarged by the board's own pixel replication.
  QImage cell(4 * zoom, 2 * zoom, QImage::Format_RGB32);
  for (int slot = 1; slot <= image_slots; ++slot) {
    const QImage& image = brick_images[static_cast<std::size_t>(slot)];
    if (image.isNull()) continue;
    stretch_brick(cell, 0, 0, image, zoom);
    painter.drawImage(picker_content_rect(slot).topLeft(), cell);
  }
  // Red is drawn last, so a row that holds both choices shows red.
  frame_row(painter, left_brick, left_frame_colour);
  frame_row(painter, right_brick, right_frame_colour);
}

void BrickPicker::mousePressEvent(QMouseEvent* event) {
  const int row = row_at(event->position());
  // Rows past the last entry name no brick.
  if (row < 0 || row >= picker_entries) return;
  if (event->button() == Qt::LeftButton)
    left_brick = static_cast<std::uint8_t>(row);
  else if (event->button() == Qt::RightButton)
    right_brick = static_cast<std::uint8_t>(row);
  else
    return;
  update();
}

PalettePicker::PalettePicker(QWidget* parent) : QWidget(parent) {
  setObjectName("palettewc");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PalettePicker::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  for (int i = 0; i < palette_rows; ++i)
    painter.fillRect(picker_content_rect(i), QColor(rgb_of(palettes[static_cast<std::size_t>(i)][1])));
  frame_row(painter, current_palette, left_frame_colour);
}

void PalettePicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = row_at(event->position());
  if (row < 0 || row >= palette_rows) return;
  current_palette = static_cast<std::uint8_t>(row);
  // Every cell keeps the palette of its own code: the board is not redrawn.
  recolour_bricks(palettes[current_palette], 255);
  update();
}
