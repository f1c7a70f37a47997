// Select: a drag selects a block of cells; a drag inside the selection
// moves the block (with Ctrl, copies it), one step on release; a drag
// inside pasted cells moves them while they float.
#include <QPainter>

#include "document/board_document.h"
#include "pane_tools/shape_tool.h"

namespace {

CellRect moved(CellRect r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

class SelectTool : public PaneTool {
 public:
  QString name() const override { return QStringLiteral("Select"); }
  QString menu_text() const override { return QStringLiteral("&Select"); }
  QString key() const override { return QStringLiteral("S"); }
  bool takes_mirror() const override { return false; }
  void draw_sign(QPainter& p, QRect box) const override {
    QPen dashes = p.pen();
    dashes.setStyle(Qt::DashLine);
    p.setPen(dashes);
    p.drawRect(box.adjusted(0, 2, 0, -2));
  }

  void press(ToolContext& ctx, const CellEvent& e) override {
    if (!takes_press(ctx, e)) return;
    CellSelection& s = ctx.selection;
    drag_ = Drag{};
    drag_->from = drag_->to = e.cell;
    if (s.floating() && s.area() && s.area()->contains(e.cell)) {
      drag_->kind = Drag::MoveFloating;
      drag_->float_from = s.floating_cells()->at;
      return;
    }
    s.drop();
    if (s.area() && s.area()->contains(e.cell)) {
      drag_->kind = Drag::MoveBlock;
      drag_->copy = e.modifiers & Qt::ControlModifier;
      return;
    }
    drag_->kind = Drag::SelectArea;
    s.select(CellRect{e.cell.x, e.cell.y, 1, 1});
  }

  void move(ToolContext& ctx, const CellEvent& e) override {
    if (!drag_) return;
    const CellPos to = clamped_to_board(e.cell);
    if (to == drag_->to) return;
    drag_->to = to;
    if (drag_->kind == Drag::SelectArea) ctx.selection.select(CellRect::spanning(drag_->from, to));
    if (drag_->kind == Drag::MoveFloating)
      ctx.selection.move_floating({drag_->float_from.x + dx(), drag_->float_from.y + dy()});
  }

  void release(ToolContext& ctx, const CellEvent& e) override {
    if (!drag_ || e.buttons != Qt::NoButton) return;
    const Drag d = *drag_;
    const int x = dx(), y = dy();
    drag_.reset();
    if (d.kind != Drag::MoveBlock || (!x && !y)) return;
    const CellRect from = *ctx.selection.area();
    if (const Board* board = ctx.doc.current_board())
      ctx.doc.change_board(ctx.doc.board_index(), moved_cells(*board, from, x, y, d.copy),
                           d.copy ? QStringLiteral("Copy Cells") : QStringLiteral("Move Cells"));
    ctx.selection.select(moved(from, x, y));
  }

  // A new selection ends as none; dragged floating cells go back.
  bool cancel(ToolContext& ctx) override {
    if (!drag_) return false;
    if (drag_->kind == Drag::SelectArea) ctx.selection.select(std::nullopt);
    finish(ctx);
    return true;
  }
  // What was selected so far stays selected.
  void finish(ToolContext& ctx) override {
    if (!drag_) return;
    if (drag_->kind == Drag::MoveFloating) ctx.selection.move_floating(drag_->float_from);
    drag_.reset();
  }
  bool busy() const override { return drag_.has_value(); }

  std::optional<Board> preview(const ToolContext& ctx) const override {
    const Board* board = ctx.doc.current_board();
    if (!drag_ || drag_->kind != Drag::MoveBlock || !board || !ctx.selection.area()) return std::nullopt;
    return moved_cells(*board, *ctx.selection.area(), dx(), dy(), drag_->copy);
  }
  // A dragged block's frame goes where it would land.
  std::optional<CellRect> frame(const ToolContext& ctx) const override {
    std::optional<CellRect> area = ctx.selection.area();
    if (area && drag_ && drag_->kind == Drag::MoveBlock) area = moved(*area, dx(), dy());
    return area;
  }

 private:
  int dx() const { return drag_->to.x - drag_->from.x; }
  int dy() const { return drag_->to.y - drag_->from.y; }

  struct Drag {
    enum Kind { SelectArea, MoveBlock, MoveFloating } kind = SelectArea;
    CellPos from, to;   // the cell pressed and the cell under the mouse now
    bool copy = false;  // Ctrl held: the moved block leaves its cells behind
    CellPos float_from;  // where the floating cells were at the press
  };
  std::optional<Drag> drag_;
};

}  // namespace

std::unique_ptr<PaneTool> make_select_tool() { return std::make_unique<SelectTool>(); }
