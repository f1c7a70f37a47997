#pragma once
// One command class per kind of edit of the board set. Each does its change
// in redo(), which the undo stack runs when the command is pushed, and takes
// it back in undo(); both make the board that changed current. Boards are
// named by their position, since undoing a delete makes a new board in the
// old one's place. A command that cannot do its work (no memory for a board)
// makes itself obsolete, and the stack drops it.
#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "board/board_set.h"
#include "files/board_block.h"

class Document;

// Insert: a blank board before the current one, which it follows in
// position; with an empty set, the first board.
class InsertBoard : public QUndoCommand {
 public:
  explicit InsertBoard(Document& doc);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  int position_;
  Board board_;
};

// Append: a blank board after the current one (Paste: a board with the
// clipboard's bytes).
class AppendBoard : public QUndoCommand {
 public:
  explicit AppendBoard(Document& doc, const char* text = "Append");
  void redo() override;
  void undo() override;

 protected:
  Document& doc_;
  int position_;  // where the new board goes
  Board board_;
};

class PasteBoard : public AppendBoard {
 public:
  PasteBoard(Document& doc, const BoardBlock& block);
};

// Delete: the current board goes, keeping its 110 bytes for undo; the only
// board of a set gives way to a blank one with its header bytes.
class DeleteBoard : public QUndoCommand {
 public:
  explicit DeleteBoard(Document& doc, const char* text = "Delete");
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  int position_;
  bool only_;  // the set's only board
  Board gone_;
};

// Cut: the board was copied, then deleted.
class CutBoard : public DeleteBoard {
 public:
  explicit CutBoard(Document& doc) : DeleteBoard(doc, "Cut Board") {}
};

// Move Earlier / Later: the board at `from` swaps places with its neighbour at `to`.
class MoveBoard : public QUndoCommand {
 public:
  MoveBoard(Document& doc, int from, int to);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  int from_, to_;
};

// Bonus Flags OK: the flags of the board at `position` go from `before` to `after`.
class SetBonusFlags : public QUndoCommand {
 public:
  SetBonusFlags(Document& doc, int position, std::uint8_t before, std::uint8_t after);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  int position_;
  std::uint8_t before_, after_;
};

// Reload: the boards the file holds now in place of the set, the current
// position kept, clamped to the new count. Both sets are kept whole.
class ReloadSet : public QUndoCommand {
 public:
  ReloadSet(Document& doc, std::vector<Board> boards);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  std::vector<Board> before_, after_;
  int before_index_, after_index_;
};
