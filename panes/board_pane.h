#pragma once
// The pane that shows the current board and where bricks are painted with the
// mouse: the left button paints left_brick, the right one right_brick.
#include <QWidget>
#include <functional>

inline constexpr const char* msg_out_of_memory = "You're probably out of memory, chief.";

// Set when the pane could not make its board image at creation; the event
// loop has then been asked to end.
extern bool board_image_failed;

class BoardPane : public QWidget {
  Q_OBJECT
 public:
  explicit BoardPane(QWidget* parent = nullptr);
  ~BoardPane() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paint_at(const QPointF& pos, int entry);
};

// Hooks for the history: stroke_begins runs before a press or a move paints,
// stroke_ends when the last held button is released, so that a stroke is
// everything painted in between; cell_painted after a cell changed.
extern std::function<void()> stroke_begins;
extern std::function<void()> stroke_ends;
extern std::function<void()> cell_painted;

// The one board pane, null while there is none.
extern BoardPane* board_pane;

// Draws every cell, row by row, and has the pane repainted once.
void redraw_board();
