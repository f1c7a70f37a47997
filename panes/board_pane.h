#pragma once
// The pane that shows the current board of a document and where the tools
// work with the mouse. It draws the board into its own image and repaints
// from it; it follows the document, its selected and pasted cells and the
// tools' previews through their signals. A pointer's position becomes a
// cell here, in one place; the tools get cells.
//
// A shape being dragged, a block being moved and pasted cells not yet
// dropped are shown as a preview board in place of the document's, which
// changes only when the mouse is released (or the paste dropped), as one step.
#include <QImage>
#include <QWidget>
#include <bitset>
#include <optional>

#include "board/board_tools.h"
#include "drawing/board_drawing.h"

class Document;
class BrickImages;
class Selections;
class ToolBox;

inline constexpr const char* msg_out_of_memory = "You're probably out of memory, chief.";

class BoardPane : public QWidget {
  Q_OBJECT
 public:
  // `make_image` gives the pane its image for each zoom (the window's
  // environment's: make_board_image in the editor).
  BoardPane(Document& doc, const BrickImages& images, Selections& selections, ToolBox& tools,
            BoardImageMaker make_image, QWidget* parent = nullptr);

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
  // Draws one cell of the shown board into the image.
  void draw_cell(int column, int row);
  // The cell under a point of the pane (off the board: outside 0..8, 0..11).
  CellPos cell_at(const QPointF& pos) const;

  // A comparison's view of the current board: another version of it shown
  // in place of the document's, read-only (the mouse paints nothing while
  // it shows), and the cells that differ outlined. Neither outside a
  // comparison: the pane is then as it always was.
  void set_other_version(std::optional<Board> other);
  bool shows_other_version() const { return other_.has_value(); }
  void set_outlined(const std::bitset<board_cells>& cells);
  const std::bitset<board_cells>& outlined() const { return outlined_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct CellEvent cell_event(const QMouseEvent* event) const;
  void draw_overlay(class QPainter& painter) const;
  QRect cell_rect_pixels(const CellRect& r) const;

  Document& doc_;
  const BrickImages& images_;
  Selections& selections_;
  ToolBox& tools_;
  BoardImageMaker make_image_;
  QImage board_image_;
  // The board drawn into the image: the other version, the tools' preview,
  // else the document's.
  std::optional<Board> shown_;
  std::optional<Board> other_;
  std::bitset<board_cells> outlined_;
  int zoom_ = 4;
  bool image_failed_ = false;
};
