#pragma once
// The two picker columns beside the board pane, one row per choice, each row
// 2 * zoom + 2 pixels high: the brick picker (row 0 the eraser, rows 1..13
// the brick images) and the palette picker (rows 0..12 the palettes' swatches).
#include <QWidget>

class QPainter;

inline const QColor left_frame_colour{0, 255, 0};
inline const QColor right_frame_colour{255, 0, 0};

class BrickImages;
class Selections;

// Height of one picker row at zoom z.
int picker_row_height(int z);
// The content (image or swatch) of a row: 4z by 2z, one pixel in.
QRect picker_content_rect(int row, int z);
// Draws the one-pixel frame around a row's content.
void frame_row(QPainter& painter, int row, int z, const QColor& colour);

// Both pickers show the window's selections and change them; each repaints
// when they change.
class BrickPicker : public QWidget {
  Q_OBJECT
 public:
  BrickPicker(Selections& selections, const BrickImages& images, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Selections& selections_;
  const BrickImages& images_;
};

class PalettePicker : public QWidget {
  Q_OBJECT
 public:
  explicit PalettePicker(Selections& selections, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Selections& selections_;
};
