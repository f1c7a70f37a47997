#pragma once
// One command class per kind of edit of the board set. Boards are named by
// their position, since undoing a delete makes a new board in the old one's
// place. Every command is made after its edit was carried out, so its first
// redo() does nothing; later ones carry the edit out again through the board
// set operations, and make the board that changed current.
#include <QUndoCommand>
#include <cstdint>

#include "files/board_block.h"

// Base of the commands below: skips the first redo.
class BoardEdit : public QUndoCommand {
 public:
  explicit BoardEdit(const char* text) : QUndoCommand(QString::fromLatin1(text)) {}
  void redo() final {
    if (first_redo_) {
      first_redo_ = false;
      return;
    }
    apply();
  }
  void undo() final { revert(); }

 protected:
  virtual void apply() = 0;
  virtual void revert() = 0;

 private:
  bool first_redo_ = true;
};

// Insert: a blank board was linked before the board at `position`, and took
// its place. With an empty set `position` is 0.
class InsertBoard : public BoardEdit {
 public:
  explicit InsertBoard(int position) : BoardEdit("Insert"), position_(position) {}

 protected:
  void apply() override;
  void revert() override;

 private:
  int position_;
};

// Append: a blank board was linked after the board at `position`; -1 when
// the set was empty.
class AppendBoard : public BoardEdit {
 public:
  explicit AppendBoard(int position, const char* text = "Append") : BoardEdit(text), position_(position) {}

 protected:
  void apply() override;
  void revert() override;
  int position_;
};

// Paste: a board with the given block was linked after the board at
// `position` (-1: the set was empty).
class PasteBoard : public AppendBoard {
 public:
  PasteBoard(int position, const BoardBlock& block) : AppendBoard(position, "Paste Board"), block_(block) {}

 protected:
  void apply() override;

 private:
  BoardBlock block_;
};

// Delete: the board at `position` of a set of `count` boards went; it keeps
// the 110 bytes of that board. The only board of a set gave way to a blank one.
class DeleteBoard : public BoardEdit {
 public:
  DeleteBoard(int position, int count, const BoardBlock& gone, const char* text = "Delete")
      : BoardEdit(text), position_(position), count_(count), gone_(gone) {}

 protected:
  void apply() override;
  void revert() override;

 private:
  int position_, count_;
  BoardBlock gone_;
};

// Cut: the board was copied, then deleted.
class CutBoard : public DeleteBoard {
 public:
  CutBoard(int position, int count, const BoardBlock& gone) : DeleteBoard(position, count, gone, "Cut Board") {}
};

// Move: the board at `from` swapped places with its earlier (`earlier`) or
// later neighbour.
class MoveBoard : public BoardEdit {
 public:
  MoveBoard(int from, bool earlier) : BoardEdit(earlier ? "Move Earlier" : "Move Later"), from_(from), earlier_(earlier) {}

 protected:
  void apply() override;
  void revert() override;

 private:
  int from_;
  bool earlier_;
};

// Bonus Flags OK: the flags of the board at `position` went from `before` to `after`.
class SetBonusFlags : public BoardEdit {
 public:
  SetBonusFlags(int position, std::uint8_t before, std::uint8_t after)
      : BoardEdit("Flags"), position_(position), before_(before), after_(after) {}

 protected:
  void apply() override;
  void revert() override;

 private:
  int position_;
  std::uint8_t before_, after_;
};
