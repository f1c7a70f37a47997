#pragma once
// The tools that drag out a shape from the cell pressed to the cell under
// the mouse: shown as a preview while dragged, painted as one step on
// release, nothing changed by Escape.
#include "pane_tools/pane_tool.h"

class ShapeTool : public PaneTool {
 public:
  void press(ToolContext& ctx, const CellEvent& event) override;
  void move(ToolContext& ctx, const CellEvent& event) override;
  void release(ToolContext& ctx, const CellEvent& event) override;
  bool cancel(ToolContext& ctx) override;
  bool busy() const override { return drag_.has_value(); }
  std::optional<Board> preview(const ToolContext& ctx) const override;

 protected:
  // The shape's cells from `a` to `b`, before mirroring.
  virtual std::vector<CellPos> shape(CellPos a, CellPos b) const = 0;

 private:
  struct Drag {
    CellPos from, to;
    int entry;  // the picker entry of the pressed button
  };
  std::optional<Drag> drag_;
};

// The cell nearest to `p` on the board: a drag goes on at the edge.
CellPos clamped_to_board(CellPos p);
