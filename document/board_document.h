#pragma once
// The document: one board set, its current board, its file and its history.
// Every change goes through it and is told to its views by a signal; every
// edit is a command on its own undo stack, and "modified" is the stack away
// from its clean state (or a set that was never saved, such as an import).
// It knows nothing of the screen: no message, no dialog, no widget.
#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <array>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "document/cell_selection.h"
#include "document/board_selection.h"
#include "document/paint_stroke.h"
#include "files/board_block.h"

class Document : public QObject {
  Q_OBJECT
 public:
  // Steps kept; older ones are dropped.
  static constexpr int history_limit = 1000;

  explicit Document(QObject* parent = nullptr);
  ~Document() override;

  // --- What it holds
  const BoardSet& set() const { return set_; }
  const std::vector<Board>& boards() const { return set_.boards(); }
  int count() const { return set_.count(); }
  Board* current_board() { return set_.current_board(); }
  const Board* current_board() const { return set_.current_board(); }
  const Board* board_at(int index) const { return set_.board_at(index); }
  // The current board's position; -1 when the set is empty.
  int board_index() const { return set_.current_index(); }
  // A board's position; count() for a board of no set of this document.
  int board_index(const Board* b) const { return set_.board_index(b); }
  // The full path of the document's file; empty when it has none.
  const std::string& current_file() const { return file_; }
  bool modified() const { return modified_; }
  // Whether cells of a stroke are painted and not yet a step of the history.
  bool stroke_open() const { return stroke_.has_value(); }
  QUndoStack& history() { return history_; }
  // The selected cells of the current board and the pasted cells floating
  // over it: a new set takes them away, a reload keeps them.
  CellSelection& selection() { return selection_; }
  const CellSelection& selection() const { return selection_; }
  // The boards selected in a list of the set (the overview); the current
  // board is the one last clicked there.
  BoardSelection& board_selection() { return board_selection_; }
  const BoardSelection& board_selection() const { return board_selection_; }

  // --- The document as a whole (no step of the history)
  // Names the document's file (empty: none); the state now is the saved one.
  void set_document(const std::string& path);
  // Unsaved changes that are no step: a set that came from no file of its
  // own (an import), or a board that could not be made. Saving clears it.
  void mark_modified();
  // A new set in place of the old one, the last board current, with a new
  // history; the file's name stays until set_document names another.
  void replace(std::vector<Board> boards);
  // One blank board and no file.
  void new_blank();
  // Makes the board at `index` current; false when there is none.
  bool go_to(int index);
  // Ends the stroke being painted: the cells it changed become one step of
  // the history; a stroke that changed nothing, or put every cell back,
  // adds none. Every other change of the document ends the stroke first.
  void end_stroke();

  // --- Edits, each one step of the history (a step that fails adds none)
  // and each ending the stroke under way first
  // A blank board before (insert) or after (append) the current one, made
  // current; false when it cannot be made.
  bool insert_board();
  bool append_board();
  // Removes the current board; the next, else the previous, else a blank
  // board with its header bytes becomes current.
  bool delete_board();
  // Delete under the name Cut (the caller copied the board).
  bool cut_board();
  // A board with these bytes after the current one, made current.
  bool paste_board(const BoardBlock& block);
  bool move_board_earlier();
  bool move_board_later();
  // Sets the current board's bonus flags; false when they are so already.
  bool set_bonus_flags(std::uint8_t flags);
  // A new number for one press of the mouse: the cells one stroke paints
  // are one step, recorded when the stroke ends (the cells show at once, and
  // so does the unsaved-changes mark).
  unsigned begin_stroke();
  // Puts `code` into cell `cell` (numbered column by column) of the current
  // board as part of stroke `stroke`; false when it holds that code already.
  bool paint(int cell, std::uint8_t code, unsigned stroke);
  // The board at `index` made into `after` (its cells; the header bytes
  // stay) as one step named `text`; gives the cells changed, and adds no
  // step when none did. Every drawing tool's use ends here.
  int change_board(int index, const Board& after, const QString& text);
  // Every cell of the current board (or of every board) put through
  // `table` as one step named `text`; gives the cells changed, no step when
  // none did.
  long change_codes(const std::array<CellCode, 256>& table, bool every_board, const QString& text);
  bool undo();
  bool redo();
  // The file's boards read again in place of the set: one step of the
  // history, the current position kept (clamped to the new count), and the
  // state after it the saved one; undo brings the set before back as
  // unsaved changes.
  void reload(std::vector<Board> boards);

  // --- The raw changes the commands make; each tells its views.
  void make_current(int index);
  bool put_board(int index, const Board& b);  // inserted at index, made current
  void take_board(int index);                 // removed; the next (else previous) current
  void swap_boards(int from, int to);         // the board at `from` goes to `to`, made current
  void set_board(int index, const Board& b);  // its bytes replaced
  void set_flags(int index, std::uint8_t flags);
  void set_cell(int index, int cell, std::uint8_t code);
  // The cells of many boards, each set to its `after` (or `before`) code;
  // says boardsChanged once.
  void put_cells(const std::vector<BoardCellChanges>& boards, bool after);
  // The whole set in place of the old one, the board at `current` current
  // (none for an empty set); the history stays. Says setReplaced.
  void put_set(const std::vector<Board>& boards, int current);
  // Several boards at once, for a step on a selection (positions ascending,
  // as BoardSet's of the same names take them); each says boardsChanged
  // once, with the selection and the current board as `after` says.
  // The boards at `gone` out, then `come` in at `at`; gives the boards
  // taken out, or nullopt (nothing changed) when the boards cannot be had.
  std::optional<std::vector<Board>> splice_boards(const std::vector<int>& gone, const std::vector<int>& at,
                                                  const std::vector<Board>& come, const BoardPick& after);
  // The boards at `from` to `to`, in their order; false when nothing moved.
  bool move_boards(const std::vector<int>& from, const std::vector<int>& to, const BoardPick& after);

  // Lets tests reach the out-of-memory path: after `n` more boards made,
  // making a board fails; a negative n means never.
  void set_alloc_limit(long n) { set_.set_alloc_limit(n); }
  // How many boards may still be made.
  long room() const;

 signals:
  void boardChanged(int index);             // flags or several cells
  void cellChanged(int index, int cell);    // one cell
  void boardInserted(int index);            // and it is current
  void boardRemoved(int index);             // the board now current took its place
  void boardMoved(int from, int to);        // and it is current
  void currentChanged(int index);
  // Several boards at once: their cells, or boards inserted, removed or
  // moved by one step; the count and the current board may have changed
  // with them. Views read the set again.
  void boardsChanged();
  void setReplaced();                       // New, Open, Reopen, an import, a reload
  void fileChanged();
  void modifiedChanged(bool modified);
  // Something the user should know about what the editor did on its own
  // behalf (a backup or a recovery copy it could not keep): the window that
  // shows the document shows `text` in its status bar for `ms` milliseconds
  // (0: until another message), and takes it away on noteWithdrawn.
  void noted(const QString& text, int ms);
  void noteWithdrawn(const QString& text);

 private:
  void update_modified();
  BoardSet set_;
  std::string file_;
  QUndoStack history_;
  bool modified_ = false;
  bool unsaved_without_step_ = false;
  unsigned strokes_ = 0;
  struct OpenStroke {
    unsigned id;
    int board;
    std::vector<CellChange> changes;  // each cell once, its first value kept
  };
  std::optional<OpenStroke> stroke_;
  CellSelection selection_{*this};
  BoardSelection board_selection_{*this};
};
