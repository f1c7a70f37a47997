#pragma once
// The selected block of cells on the current board and any cells pasted
// over it that are not yet dropped. It belongs to the document: a new set
// (New, Open) takes both away, a reload from disk keeps them, so pasted
// cells still float over the board the file now holds. The board pane draws
// from it, the tools and the Edit commands change it; a change of the
// board's cells goes through the document, as one step of the history.
#include <QObject>
#include <optional>

#include "board/board_tools.h"

class Document;

// Cells on the clipboard pasted with their top left cell at `at`; part of
// them may lie off the board until they are moved or dropped.
struct FloatingCells {
  CellBlock block;
  CellPos at;
  bool operator==(const FloatingCells&) const = default;
};

class CellSelection : public QObject {
  Q_OBJECT
 public:
  explicit CellSelection(Document& doc);

  // The selected rectangle; floating cells are selected whole, also the
  // part of them off the board.
  const std::optional<CellRect>& area() const { return area_; }
  bool floating() const { return floating_.has_value(); }
  const std::optional<FloatingCells>& floating_cells() const { return floating_; }
  // The cells the Edit commands take: the floating ones while they float,
  // else those of the area on the current board.
  std::optional<CellBlock> cells() const;
  // `board` with the floating cells over it (none: nothing floats).
  std::optional<Board> with_floating(const Board& board) const;

  // Selects `area`, clipped to the board; an empty one selects nothing.
  void select(std::optional<CellRect> area);
  // Pasted cells, floating with their top left at `at` and selected; cells
  // floating already are dropped first.
  void float_cells(const CellBlock& block, CellPos at);
  // The floating cells moved to `at`, their frame with them.
  void move_floating(CellPos at);
  // Drops the floating cells onto the current board as one step ("Paste
  // Cells"); what landed on the board stays selected. False when none float.
  bool drop();
  // Empties the selected cells as one step ("Delete Cells"); floating cells
  // go as they came, with no step. False when nothing is selected.
  bool empty_cells();
  // Moves the selected cells (or the floating ones) by (dx, dy): the board's
  // cells as one step ("Move Cells"), the selection with them.
  bool move_by(int dx, int dy);
  // Escape: floating cells are dropped and the selection ends. False when
  // nothing was selected.
  bool end();
  // Nothing selected, nothing floating, no step: the set they were on is gone.
  void clear();

 signals:
  // The area or the floating cells changed.
  void changed();

 private:
  void set(std::optional<CellRect> area, std::optional<FloatingCells> floating);
  Document& doc_;
  std::optional<CellRect> area_;
  std::optional<FloatingCells> floating_;
};
