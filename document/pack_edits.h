#pragma once
// Steps on several boards at once, for a designer ordering a pack: the
// chosen boards (the selection, else the current board) moved to a gap or
// by a place, deleted, cut or duplicated, and boards pasted or imported
// after the current one. Each is one step of the history that does its
// work in redo() and takes it back in undo(), the selection and the
// current board with it, and tells the views once (boardsChanged).
//
// With one board chosen, the steps of one board run as they always did
// (Delete, Cut Board, Paste Board, Move Earlier, Move Later, under those
// names), made on that board after it is made current.
//
// Nothing here shows a message: a refusal is the result, and nothing has
// changed.
#include <QUndoCommand>
#include <vector>

#include "board/board_set.h"
#include "document/board_selection.h"
#include "files/board_blocks.h"

class Document;

enum class PackResult {
  done,         // one step made
  unchanged,    // nothing to do: no board chosen or given, a move to where they are
  board_limit,  // more boards than a file holds: the window says msg_board_limit
  no_memory,    // the boards could not be had: the window says msg_board_alloc
};

// Drag and drop: the chosen boards, in their order, to the gap before the
// board at `gap` (0..count(); count() is after the last board). They stay
// selected there; the current board goes with its board.
PackResult move_boards_to(Document& doc, int gap);
// Move Earlier (-1) and Move Later (1) on the chosen boards: each goes
// `step` places past the boards that are not chosen, those already at the
// edge of the set staying there with the ones packed against them.
PackResult move_boards_by(Document& doc, int step);
// The chosen boards go; the board that comes to the first one's place (else
// the last board) is current and selected. Every board gone leaves one
// blank board with the current board's header bytes, as Delete of the only
// board does.
PackResult delete_boards(Document& doc);
// Delete under the name Cut (the caller copied the boards).
PackResult cut_boards(Document& doc);
// Copies of the chosen boards, in their order, after the last of them.
PackResult duplicate_boards(Document& doc);
// The boards of the clipboard (Paste) or of a file (Import) after the
// current board. The boards put in are selected, the first of them current.
PackResult paste_boards(Document& doc, const BoardBlocks& boards);
PackResult import_boards(Document& doc, const BoardBlocks& boards);

// The chosen boards' blocks, in set order, for the clipboard.
BoardBlocks chosen_blocks(const Document& doc);

// Boards put in at positions `at` (ascending, positions after the step):
// Paste, Import and Duplicate of several boards.
class InsertBoards : public QUndoCommand {
 public:
  InsertBoards(Document& doc, std::vector<int> at, std::vector<Board> boards, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  std::vector<int> at_;
  std::vector<Board> boards_;
  BoardPick before_, after_;
};

// Boards taken out at positions `at`: Delete and Cut of several boards.
class RemoveBoards : public QUndoCommand {
 public:
  RemoveBoards(Document& doc, std::vector<int> at, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  std::vector<int> at_;
  std::vector<int> blank_at_;      // {0} when every board goes, else none
  std::vector<Board> blank_;       // the board that then stays
  std::vector<Board> gone_;        // kept by redo for undo
  BoardPick before_, after_;
};

// The boards at `from` moved to `to` (as many, ascending), in their order.
class MoveBoards : public QUndoCommand {
 public:
  MoveBoards(Document& doc, std::vector<int> from, std::vector<int> to, const QString& text);
  void redo() override;
  void undo() override;

 private:
  Document& doc_;
  std::vector<int> from_, to_;
  BoardPick before_, after_;
};
