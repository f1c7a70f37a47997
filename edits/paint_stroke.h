#pragma once
// A paint stroke: every cell that one press of the board pane changed until
// its last button was released, as one step of the history. A live tool's
// stroke is painted first and recorded when it ends (the document does
// both); redo() then puts the same codes into the cells again.
#include <QUndoCommand>
#include <cstdint>
#include <vector>

class Document;

struct CellChange {
  std::uint8_t cell;  // numbered column by column
  std::uint8_t before, after;
};

class PaintCells : public QUndoCommand {
 public:
  PaintCells(Document& doc, int position, std::vector<CellChange> changes);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  int position_;
  std::vector<CellChange> changes_;
};
