#pragma once
// The choices the panes and the tools share, owned by the main window: the
// zoom, the two bricks the mouse buttons paint, the palette of newly painted
// colourable bricks, the tool and the mirror. Every start begins at 100% with entry 1 on the left button, the
// eraser on the right and palette 0.
#include <QObject>
#include <cstdint>

#include "board/board_tools.h"

inline constexpr int mirror_count = 4;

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

  // The board pane's tool, by its place in the Tools menu (0, the brush,
  // the editor's first tool), and its mirror; the window remembers both.
  int tool = 0;
  Mirror mirror = Mirror::Off;

  void set_left_brick(int entry) { set(left_brick, entry); }
  void set_right_brick(int entry) { set(right_brick, entry); }
  void set_current_palette(int palette) { set(current_palette, palette); }
  void set_tool(int t) {
    if (t == tool) return;
    tool = t;
    emit toolChanged();
  }
  void set_mirror(Mirror m) {
    if (m == mirror) return;
    mirror = m;
    emit toolChanged();
  }

 signals:
  // A brick or the palette changed (the zoom has its own path: the window
  // lays itself out again).
  void changed();
  // The tool or the mirror changed.
  void toolChanged();

 private:
  void set(std::uint8_t& field, int value) {
    if (field == value) return;
    field = static_cast<std::uint8_t>(value);
    emit changed();
  }
};
