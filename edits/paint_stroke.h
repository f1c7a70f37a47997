#pragma once
// A paint stroke: every cell that one press of the board pane changed until
// its last button was released, as one step of the history.
#include <cstdint>
#include <vector>

#include "edits/board_commands.h"

struct CellChange {
  std::uint8_t cell;  // index into cells
  std::uint8_t before, after;
};

class PaintStroke : public BoardEdit {
 public:
  PaintStroke(int position, std::vector<CellChange> changes)
      : BoardEdit("Paint"), position_(position), changes_(std::move(changes)) {}

 protected:
  void apply() override;
  void revert() override;

 private:
  int position_;
  std::vector<CellChange> changes_;
};

namespace edits {
// Opens a stroke on the current board unless one is open: what it holds now
// is what the stroke changes from.
void begin_stroke();
// Closes the open stroke and records the cells it changed, if any, as one
// step. Every other edit and every move to another board closes it first.
void end_stroke();
bool stroke_open();
}  // namespace edits
