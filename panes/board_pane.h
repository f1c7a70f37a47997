#pragma once
// The pane that shows the current board of a document and where bricks are
// painted with the mouse: the left button paints the left brick, the right
// one the right brick. It draws the board into its own image and repaints
// from it; it follows the document's signals, and paints through the
// document, so every press is one step of the history.
//
// The other tools (panes/pane_tools.cpp) work on the same board: a shape
// being dragged, a block being moved and pasted cells not yet dropped are
// shown as a preview board in place of the document's, which changes only
// when the mouse is released (or the paste dropped), as one step.
#include <QImage>
#include <QWidget>
#include <optional>

#include "board/board_tools.h"

class Document;
class BrickImages;
class Selections;

inline constexpr const char* msg_out_of_memory = "You're probably out of memory, chief.";

class BoardPane : public QWidget {
  Q_OBJECT
 public:
  BoardPane(Document& doc, const BrickImages& images, Selections& selections, QWidget* parent = nullptr);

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

 signals:
  // Cells were selected, or the selection ended.
  void selectionChanged();

 public:
  // --- The tools beyond the brush (panes/pane_tools.cpp)
  // The selected block of cells, if any (pasted cells not yet dropped are
  // selected too).
  std::optional<CellRect> selection() const { return selection_; }
  bool floating() const { return floating_.has_value(); }
  bool dragging() const { return drag_.kind != Drag::None; }
  // Escape: a drag is cancelled with nothing changed; else pasted cells are
  // dropped and the selection ends. False when there was nothing to end.
  bool escape();
  // Ends what the pane has under way before any other change of the
  // document: a drag is cancelled, pasted cells are dropped where they are.
  void finish_pending();
  // Selects `area` (clipped to the board), or nothing.
  void set_selection(std::optional<CellRect> area);
  // Cells pasted with their top left at `at`, floating over the board until
  // dropped; they are selected and can be dragged.
  void float_cells(const CellBlock& block, CellPos at);
  // Drops the floating cells onto the board: one step. False when none float.
  bool drop_floating();
  // The selected cells (the floating ones while they float).
  std::optional<CellBlock> selected_cells() const;
  // Empties the selected cells: one step ("Delete Cells").
  bool empty_selection();
  // Moves the selected cells (or the floating ones) by one step of (dx, dy).
  bool move_selection(int dx, int dy);
  // The board the pane shows: the preview while there is one.
  const Board* shown_board() const;
  // The tool or mirror changed: whatever is under way ends.
  void tool_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paint_at(const QPointF& pos, int entry);
  // The cell under a point of the pane (off the board: outside 0..8, 0..11).
  CellPos cell_at(const QPointF& pos) const;
  void start_drag(int kind, CellPos cell, int entry);
  void tool_press(QMouseEvent* event);
  void tool_move(QMouseEvent* event);
  void tool_release(QMouseEvent* event);
  void pick(CellPos cell, Qt::MouseButton button);
  void update_preview();
  void set_preview(std::optional<Board> board);
  void draw_overlay(class QPainter& painter) const;
  QRect cell_rect_pixels(const CellRect& r) const;

  Document& doc_;
  const BrickImages& images_;
  Selections& selections_;
  QImage board_image_;
  int zoom_ = 4;
  bool image_failed_ = false;
  unsigned stroke_ = 0;    // the stroke being painted
  bool pressing_ = false;  // a button is held since a press on the pane

  // What a press of a tool started and the mouse is dragging.
  struct Drag {
    enum Kind { None, Shape, SelectArea, MoveBlock, MoveFloating } kind = None;
    CellPos from, to;  // the cell pressed and the cell under the mouse now
    int entry = 0;     // the picker entry of the pressed button
    bool copy = false;  // Ctrl held: the moved block leaves its cells behind
    CellPos float_from;  // where the floating cells were at the press
  };
  Drag drag_;
  std::optional<Board> preview_;
  std::optional<CellRect> selection_;
  struct Floating {
    CellBlock block;
    CellPos at;
  };
  std::optional<Floating> floating_;
};
