// The board pane's tools beyond the brush: shapes dragged out and painted
// on release, fill, pick, and a selected block of cells that can be moved,
// copied, emptied and pasted. Each use changes the document once, through
// Document::change_board, so each is one step of the history; what a drag
// would do is shown as a preview board until then.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "board/cell_codes.h"
#include "document/board_document.h"
#include "panes/board_pane.h"
#include "panes/selections.h"
#include "panes/tool_cursors.h"

namespace {

// A drag that leaves the board counts as being at the nearest edge cell.
CellPos clamped(CellPos p) {
  return {std::clamp(p.x, 0, board_columns - 1), std::clamp(p.y, 0, board_rows - 1)};
}

CellRect moved_rect(CellRect r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

const char* shape_name(Tool t) {
  switch (t) {
    case Tool::Line:
      return "Line";
    case Tool::Rectangle:
      return "Rectangle";
    default:
      return "Filled Rectangle";
  }
}

}  // namespace

// A cell is 4 by 2 pixels times the zoom, so at zoom 4 the point (35, 20) gives cell (2, 2). The
// floor matters left of and above the board: x = -1 gives column -1, where a plain cast would give
// 0 and take the point for a cell of the board. The result can be off the board, so callers check
// or clamp it.
CellPos BoardPane::cell_at(const QPointF& pos) const {
  return {static_cast<int>(std::floor(pos.x() / (4 * zoom_))), static_cast<int>(std::floor(pos.y() / (2 * zoom_)))};
}

const Board* BoardPane::shown_board() const { return preview_ ? &*preview_ : doc_.current_board(); }

// The preview follows the document's board and what is under way: a shape
// being dragged, a block being moved, cells floating.
void BoardPane::update_preview() {
  const Board* board = doc_.current_board();
  if (!board) {
    preview_.reset();
    return;
  }
  const int dx = drag_.to.x - drag_.from.x;
  const int dy = drag_.to.y - drag_.from.y;
  switch (drag_.kind) {
    case Drag::Shape: {
      // The drag keeps its entry from the press, but the tool, mirror and palette are read anew
      // for each preview. tool_changed ends a drag before another tool could redraw its shape.
      const std::vector<CellPos> shape = selections_.tool == Tool::Line
                                             ? line_cells(drag_.from, drag_.to)
                                             : rect_cells(drag_.from, drag_.to, selections_.tool == Tool::FilledRectangle);
      preview_ = painted(*board, mirrored(shape, selections_.mirror),
                         code_for_entry(drag_.entry, selections_.current_palette));
      return;
    }
    case Drag::MoveBlock:
      // Worked out from the document's board, not from the last preview, so successive moves don't
      // add up. selection_ still frames the block where it started, as tool_move leaves it alone
      // for this kind of drag.
      preview_ = moved_cells(*board, *selection_, dx, dy, drag_.copy);
      return;
    default:
      break;
  }
  if (floating_)
    preview_ = put_cells(*board, floating_->block, floating_->at);
  else
    preview_.reset();
}

void BoardPane::tool_changed() {
  // Must come before the selection is cleared: dropping floating cells selects the part that
  // landed.
  finish_pending();
  set_selection(std::nullopt);
  if (selections_.tool == Tool::Brush)
    unsetCursor();
  else
    setCursor(tool_cursor(selections_.tool));
  update();
}

// Abandons a drag without applying it, but keeps floating cells: they go back to where that drag
// began and are pasted there.
void BoardPane::finish_pending() {
  if (drag_.kind == Drag::None && !floating_) return;
  if (drag_.kind != Drag::None) {
    if (drag_.kind == Drag::MoveFloating) floating_->at = drag_.float_from;
    drag_ = {};
  }
  drop_floating();
  redraw_board();
}

// Undoes one stage per call. A drag is cancelled first, with floating cells back at their start
// and still floating; without a drag, floating cells are pasted and the selection cleared. False
// means there was nothing to leave.
bool BoardPane::escape() {
  if (drag_.kind != Drag::None) {
    // A drag cancelled: nothing changes, and a new selection is none.
    if (drag_.kind == Drag::SelectArea) {
      selection_.reset();
      emit selectionChanged();
    }
    if (drag_.kind == Drag::MoveFloating) {
      floating_->at = drag_.float_from;
      selection_ = CellRect{floating_->at.x, floating_->at.y, floating_->block.w, floating_->block.h};
    }
    drag_ = {};
    redraw_board();
    return true;
  }
  if (!selection_) return false;
  drop_floating();
  set_selection(std::nullopt);
  return true;
}

// The area is cut to the board, and one with nothing left on it becomes no selection. Code that
// needs a frame reaching past the edge assigns selection_ directly instead.
void BoardPane::set_selection(std::optional<CellRect> area) {
  if (area) area = area->on_board();
  if (area && area->empty()) area.reset();
  selection_ = area;
  update();
  emit selectionChanged();
}

void BoardPane::float_cells(const CellBlock& block, CellPos at) {
  // Cells already floating are pasted before the new block takes their place.
  finish_pending();
  floating_ = Floating{block, at};
  // The frame shows the whole block, also the part off the board.
  selection_ = CellRect{at.x, at.y, block.w, block.h};
  redraw_board();
  emit selectionChanged();
}

bool BoardPane::drop_floating() {
  if (!floating_) return false;
  const Board* board = doc_.current_board();
  // The block is copied out and the floating state cleared before the document changes, so
  // whatever answers that change finds nothing left to drop or preview. Without a current board
  // the cells are simply discarded.
  const Floating f = *floating_;
  floating_.reset();
  preview_.reset();
  if (board) doc_.change_board(doc_.board_index(), put_cells(*board, f.block, f.at), QStringLiteral("Paste Cells"));
  if (selection_) set_selection(selection_);  // what landed on the board stays selected
  redraw_board();
  return true;
}

std::optional<CellBlock> BoardPane::selected_cells() const {
  // Floating cells are given whole, with the part hanging off the board, and not read from the
  // document, which doesn't hold them yet.
  if (floating_) return floating_->block;
  const Board* board = doc_.current_board();
  if (!selection_ || !board) return std::nullopt;
  return copy_cells(*board, *selection_);
}

bool BoardPane::empty_selection() {
  if (floating_) {
    // Cells never dropped go as they came.
    floating_.reset();
    set_selection(std::nullopt);
    redraw_board();
    return true;
  }
  const Board* board = doc_.current_board();
  if (!selection_ || !board) return false;
  return doc_.change_board(doc_.board_index(), emptied(*board, *selection_), QStringLiteral("Delete Cells")) > 0;
}

// Floating cells only shift their position and leave the document alone, while a selected block is
// changed in the document at each call. Its frame is then cut to the board: one 3 wide at column
// 0, moved by -1, becomes 2 wide, and the next move takes only those cells.
bool BoardPane::move_selection(int dx, int dy) {
  if (drag_.kind != Drag::None || !selection_) return false;
  if (floating_) {
    floating_->at = {floating_->at.x + dx, floating_->at.y + dy};
    selection_ = moved_rect(*selection_, dx, dy);
    redraw_board();
    return true;
  }
  const Board* board = doc_.current_board();
  if (!board) return false;
  const CellRect from = *selection_;
  doc_.change_board(doc_.board_index(), moved_cells(*board, from, dx, dy, false), QStringLiteral("Move Cells"));
  set_selection(moved_rect(from, dx, dy));
  return true;
}

void BoardPane::pick(CellPos cell, Qt::MouseButton button) {
  const Board* board = doc_.current_board();
  if (!board || !on_board(cell)) return;
  const std::optional<Brick> brick = brick_of_code(board->cell(cell_number(cell)));
  if (!brick) return;
  if (button == Qt::RightButton)
    selections_.set_right_brick(brick->entry);
  else
    selections_.set_left_brick(brick->entry);
  // A brick whose code carries no palette leaves the current one as it is.
  if (brick->palette) selections_.set_current_palette(*brick->palette);
}

void BoardPane::start_drag(int kind, CellPos cell, int entry) {
  drag_ = {};
  drag_.kind = static_cast<Drag::Kind>(kind);
  // Both ends start at the pressed cell, so a shape is one cell before the pointer moves and a
  // block has an offset of 0.
  drag_.from = drag_.to = cell;
  drag_.entry = entry;
}

void BoardPane::tool_press(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  // A second button during a drag changes nothing.
  if (drag_.kind != Drag::None) return;
  const CellPos cell = cell_at(event->position());
  if (!on_board(cell)) return;
  const Board* board = doc_.current_board();
  if (!board) return;
  const int entry = button == Qt::RightButton ? selections_.right_brick : selections_.left_brick;
  // Alt+click picks with every tool.
  if (selections_.tool == Tool::Pick || (event->modifiers() & Qt::AltModifier)) {
    pick(cell, button);
    return;
  }
  doc_.end_stroke();
  switch (selections_.tool) {
    case Tool::Line:
    case Tool::Rectangle:
    case Tool::FilledRectangle:
      start_drag(Drag::Shape, cell, entry);
      redraw_board();
      return;
    case Tool::Fill: {
      const bool everywhere = event->modifiers() & Qt::ShiftModifier;
      // With Shift, the cells with the pressed cell's code are taken from the whole board. The
      // mirror is applied after the area is found, so reflected cells are painted whatever they
      // hold.
      const std::vector<CellPos> area =
          everywhere ? cells_holding(*board, board->cell(cell_number(cell))) : fill_area(*board, cell);
      doc_.change_board(doc_.board_index(),
                        painted(*board, mirrored(area, selections_.mirror),
                                code_for_entry(entry, selections_.current_palette)),
                        everywhere ? QStringLiteral("Replace on Board") : QStringLiteral("Fill"));
      return;
    }
    case Tool::Select:
      // Floating cells are tested first, since a press inside their frame must drag them and not
      // paste them. A press outside pastes them, and as the frame can only shrink when cut to the
      // board, that press then starts a new area.
      if (floating_ && selection_ && selection_->contains(cell)) {
        start_drag(Drag::MoveFloating, cell, entry);
        // Kept so that each move counts from here and a cancelled drag can put the cells back.
        drag_.float_from = floating_->at;
        return;
      }
      drop_floating();
      if (selection_ && selection_->contains(cell)) {
        start_drag(Drag::MoveBlock, cell, entry);
        // Ctrl counts at the press only; pressing or releasing it later in the drag changes
        // nothing.
        drag_.copy = event->modifiers() & Qt::ControlModifier;
        return;
      }
      start_drag(Drag::SelectArea, cell, entry);
      // A click without movement thus selects a single cell.
      set_selection(CellRect{cell.x, cell.y, 1, 1});
      return;
    default:
      return;
  }
}

void BoardPane::tool_move(QMouseEvent* event) {
  if (drag_.kind == Drag::None) return;
  const CellPos to = clamped(cell_at(event->position()));
  // Movement within one cell changes nothing, so it costs no redraw.
  if (to == drag_.to) return;
  drag_.to = to;
  const int dx = to.x - drag_.from.x;
  const int dy = to.y - drag_.from.y;
  switch (drag_.kind) {
    case Drag::SelectArea:
      set_selection(CellRect::spanning(drag_.from, to));
      return;
    case Drag::MoveFloating:
      // Counted from the start of the drag: from column 3, a drag 2 cells right gives 5 however
      // many events it took. The block itself may pass the board's edge; only the pointer's cell
      // is clamped.
      floating_->at = {drag_.float_from.x + dx, drag_.float_from.y + dy};
      selection_ = CellRect{floating_->at.x, floating_->at.y, floating_->block.w, floating_->block.h};
      break;
    default:
      break;
  }
  redraw_board();
}

void BoardPane::tool_release(QMouseEvent* event) {
  // The drag goes on until the last button is up, so releasing a second button doesn't end it.
  if (drag_.kind == Drag::None || event->buttons() != Qt::NoButton) return;
  const Drag d = drag_;
  const int dx = d.to.x - d.from.x;
  const int dy = d.to.y - d.from.y;
  drag_ = {};
  // The document's change shows the cells; the preview would be drawn again
  // for each of them.
  const std::optional<Board> shape = preview_;
  preview_.reset();
  switch (d.kind) {
    case Drag::Shape: {
      // What was last previewed is what gets stored; the shape isn't worked out again.
      if (shape) doc_.change_board(doc_.board_index(), *shape, QString::fromLatin1(shape_name(selections_.tool)));
      break;
    }
    case Drag::MoveBlock: {
      const Board* board = doc_.current_board();
      const CellRect from = *selection_;
      // A block released where it started makes no change and so no step of the history.
      if (board && (dx || dy))
        doc_.change_board(doc_.board_index(), moved_cells(*board, from, dx, dy, d.copy),
                          d.copy ? QStringLiteral("Copy Cells") : QStringLiteral("Move Cells"));
      if (dx || dy) set_selection(moved_rect(from, dx, dy));
      break;
    }
    default:
      // Selecting and moving floating cells took effect during the drag, and floating cells stay
      // floating after release.
      break;
  }
  redraw_board();
}

QRect BoardPane::cell_rect_pixels(const CellRect& r) const {
  return QRect(r.x * 4 * zoom_, r.y * 2 * zoom_, r.w * 4 * zoom_, r.h * 2 * zoom_);
}

// Drawn over the board image, never into it: the mirror's axes and the
// selection's dashed frame.
void BoardPane::draw_overlay(QPainter& painter) const {
  const int w = board_columns * 4 * zoom_;
  const int h = board_rows * 2 * zoom_;
  const Mirror m = selections_.mirror;
  if (m != Mirror::Off) {
    painter.setPen(QPen(QColor(0, 200, 255), 1));
    // The vertical axis runs through the middle column, the horizontal one
    // between rows 5 and 6.
    if (m == Mirror::LeftRight || m == Mirror::Both) painter.drawLine(w / 2, 0, w / 2, h - 1);
    if (m == Mirror::TopBottom || m == Mirror::Both) painter.drawLine(0, h / 2, w - 1, h / 2);
  }
  std::optional<CellRect> frame = selection_;
  // selection_ keeps the block's starting place until release, so only the drawn frame is shifted.
  // Floating cells need no shift, as tool_move updates selection_ for them.
  if (frame && drag_.kind == Drag::MoveBlock)
    frame = moved_rect(*frame, drag_.to.x - drag_.from.x, drag_.to.y - drag_.from.y);
  if (frame) {
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so it is shrunk to stay within the cells.
    const QRect r = cell_rect_pixels(*frame).adjusted(0, 0, -1, -1);
    // White under black dashes: seen on light and dark bricks alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    QPen dashes(Qt::black, 1, Qt::DashLine);
    painter.setPen(dashes);
    painter.drawRect(r);
  }
}
