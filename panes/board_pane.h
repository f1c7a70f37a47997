#pragma once
// The pane that shows the current board of a document and where bricks are
// painted with the mouse: the left button paints the left brick, the right
// one the right brick. It draws the board into its own image and repaints
// from it; it follows the document's signals, and paints through the
// document, so every press is one step of the history.
#include <QImage>
#include <QWidget>

class Document;
class BrickImages;
class Selections;

inline constexpr const char* msg_out_of_memory = "You're probably out of memory, chief.";

class BoardPane : public QWidget {
  Q_OBJECT
 public:
  BoardPane(Document& doc, const BrickImages& images, const Selections& selections, QWidget* parent = nullptr);

  // The grid at the pane's zoom, 36 * zoom by 24 * zoom pixels, RGB32.
  const QImage& board_image() const { return board_image_; }
  // False when the pane could not make its first image: the editor cannot
  // run (the event loop has been asked to end).
  bool image_failed() const { return image_failed_; }
  // Makes the image for zoom z (4..12) and draws the board into it; false,
  // with the old image kept, when it cannot be had.
  bool set_zoom(int z);

  // Draws every cell, row by row, and has the pane repainted once.
  void redraw_board();
  // Draws one cell of the current board into the image.
  void draw_cell(int column, int row);
  // Stores the code of a picker entry (in the current palette) into a cell
  // of the current board; true when the cell changed.
  bool paint_cell(int column, int row, int entry);

  // Lets tests reach the out-of-memory path: while set, no image can be made.
  static void set_image_failure_for_tests(bool fail);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paint_at(const QPointF& pos, int entry);
  Document& doc_;
  const BrickImages& images_;
  const Selections& selections_;
  QImage board_image_;
  int zoom_ = 4;
  bool image_failed_ = false;
  unsigned stroke_ = 0;    // the stroke being painted
  bool pressing_ = false;  // a button is held since a press on the pane
};
