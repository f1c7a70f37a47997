#pragma once
// The choices the panes share, owned by the main window: the zoom, the two
// bricks the mouse buttons paint and the palette of newly painted colourable
// bricks. Every start begins at 100% with entry 1 on the left button, the
// eraser on the right and palette 0.
#include <QObject>
#include <cstdint>

class Selections : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The zoom level, 4..12; the drawing scale is zoom / 4. A cell is
  // 4 * zoom by 2 * zoom pixels.
  std::uint8_t zoom = 4;
  // Picker entry (0..13) painted by the left button.
  std::uint8_t left_brick = 1;
  // Picker entry (0..13) painted by the right button.
  std::uint8_t right_brick = 0;
  // Palette (0..12) of newly painted colourable bricks, and the one the
  // brick picker shows them in.
  std::uint8_t current_palette = 0;

  void set_left_brick(int entry) { set(left_brick, entry); }
  void set_right_brick(int entry) { set(right_brick, entry); }
  void set_current_palette(int palette) { set(current_palette, palette); }

 signals:
  // A brick or the palette changed (the zoom has its own path: the window
  // lays itself out again).
  void changed();

 private:
  void set(std::uint8_t& field, int value) {
    if (field == value) return;
    field = static_cast<std::uint8_t>(value);
    emit changed();
  }
};
