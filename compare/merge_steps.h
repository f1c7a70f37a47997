#pragma once
// The merge session's choices as steps of the document's history. Each
// makes its change through the document's raw changes, so that every view
// hears of it, and tells the session which sides it took; undo puts both
// back. Boards are named by position, as the document's own steps name them.
#include <QUndoCommand>
#include <vector>

#include "board/board_set.h"

class Document;
class MergeSession;

// Takes sides for a conflicting board's items, changing its bytes where it
// stands (or none of them, when the side's values are there already).
class TakeBytes : public QUndoCommand {
 public:
  TakeBytes(Document& doc, MergeSession& session, int id, int board, const Board& before, const Board& after,
            std::vector<char> taken_before, std::vector<char> taken_after, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  MergeSession& session_;
  int id_, board_;
  Board before_, after_;
  std::vector<char> taken_before_, taken_after_;
};

// Puts a conflicting board that the document lacks at `place`.
class PutBoardBack : public QUndoCommand {
 public:
  PutBoardBack(Document& doc, MergeSession& session, int id, int place, const Board& board,
               std::vector<char> taken_before, std::vector<char> taken_after, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  MergeSession& session_;
  int id_, place_;
  Board board_;
  std::vector<char> taken_before_, taken_after_;
};

// Leaves a conflicting board out of the document.
class LeaveBoardOut : public QUndoCommand {
 public:
  LeaveBoardOut(Document& doc, MergeSession& session, int id, int board, std::vector<char> taken_before,
                std::vector<char> taken_after, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  MergeSession& session_;
  int id_, board_;
  Board gone_;
  std::vector<char> taken_before_, taken_after_;
};
