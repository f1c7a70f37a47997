#pragma once
// The two picker columns beside the board pane, one row per choice, each row
// 2 * zoom + 2 pixels high: the brick picker (row 0 the eraser, rows 1..13
// the brick images) and the palette picker (rows 0..12 the palettes' swatches).
#include <QWidget>

class QPainter;

inline const QColor left_frame_colour{0, 255, 0};
inline const QColor right_frame_colour{255, 0, 0};

// Height of one picker row at the current zoom.
int picker_row_height();
// The content (image or swatch) of a row: 4 * zoom by 2 * zoom, one pixel in.
QRect picker_content_rect(int row);
// Draws the one-pixel frame around a row's content.
void frame_row(QPainter& painter, int row, const QColor& colour);

class BrickPicker : public QWidget {
  Q_OBJECT
 public:
  explicit BrickPicker(QWidget* parent = nullptr);
  ~BrickPicker() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class PalettePicker : public QWidget {
  Q_OBJECT
 public:
  explicit PalettePicker(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// The one brick picker, null while there is none; recolouring repaints it.
extern BrickPicker* brick_picker;
