#include "edits/paint_stroke.h"

#include <array>
#include <optional>

#include "board/board_set.h"
#include "document/document.h"
#include "edits/history.h"

void PaintStroke::apply() {
  Board* b = board_at(position_);
  if (!b) return setObsolete(true);
  current_board = b;
  for (const CellChange& c : changes_) b->cell(c.cell) = c.after;
}

void PaintStroke::revert() {
  Board* b = board_at(position_);
  if (!b) return setObsolete(true);
  current_board = b;
  for (const CellChange& c : changes_) b->cell(c.cell) = c.before;
}

namespace edits {
namespace {
struct OpenStroke {
  Board* board;
  unsigned long generation;
  std::array<std::uint8_t, board_cells> before;
};
std::optional<OpenStroke> stroke;
}  // namespace

void begin_stroke() {
  if (stroke || !current_board) return;
  stroke = OpenStroke{current_board, board_set_generation(), current_board->cells_by_column()};
}

bool stroke_open() { return stroke.has_value(); }

void end_stroke() {
  if (!stroke) return;
  const OpenStroke s = *stroke;
  stroke.reset();
  // The set was replaced meanwhile: the board is gone.
  if (s.generation != board_set_generation()) return;
  std::vector<CellChange> changes;
  for (int i = 0; i < board_cells; ++i)
    if (s.board->cell(i) != s.before[static_cast<std::size_t>(i)])
      changes.push_back({static_cast<std::uint8_t>(i), s.before[static_cast<std::size_t>(i)], s.board->cell(i)});
  // A stroke that put every cell back changed nothing: no step, and the
  // mark that painting set goes when the document is as last saved or loaded.
  if (changes.empty()) {
    if (history().isClean()) clear_modified();
    return;
  }
  const int position = board_index(s.board);
  if (position == board_index(nullptr)) return;  // no longer in the set
  record(new PaintStroke(position, std::move(changes)));
}
}  // namespace edits
