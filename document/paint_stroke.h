#pragma once
// A paint stroke: every cell that one press of the board pane changed until
// its last button was released, as one step of the history. A live tool's
// stroke is painted first and recorded when it ends (the document does
// both); redo() then puts the same codes into the cells again.
#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <vector>

class Document;

struct CellChange {
  std::uint8_t cell;  // numbered column by column
  std::uint8_t before, after;
};

// Also the step of every drawing tool (a line, a fill, a moved block...),
// under the tool's name.
class PaintCells : public QUndoCommand {
 public:
  PaintCells(Document& doc, int position, std::vector<CellChange> changes, const QString& text = QStringLiteral("Paint"));
  void redo() override;
  void undo() override;

 private:
  void put(bool after);
  Document& doc_;
  int position_;
  std::vector<CellChange> changes_;
};

// Cells changed on many boards at once (Replace Bricks across the set): the
// boards are told of once, as one change of the set, not cell by cell.
struct BoardCellChanges {
  int board;
  std::vector<CellChange> changes;
};

class ChangeBoardsCells : public QUndoCommand {
 public:
  ChangeBoardsCells(Document& doc, std::vector<BoardCellChanges> boards, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  std::vector<BoardCellChanges> boards_;
};
