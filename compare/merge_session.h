#pragma once
// A three-way merge resolved on the document. The session puts the set that
// zelm-tool merge makes of BASE, OURS and THEIRS (files/set_merge) into the
// document, lists every conflict by board, keeps the three versions of each
// conflicting board, and takes the user's choices as steps of the
// document's history, so that undo, painting and saving work as on any
// document. What it writes is the document's set; the program's exit status
// tells version control whether the merge was resolved.
//
// When a conflict counts as resolved:
// - a cell, the flags or the reserved byte: once a choice took a side for
//   it, or once the user changed its byte by hand from what the merge left
//   there (ours' value, as zelm-tool leaves it), by painting or with the
//   Bonus Flags dialog; painting it back to that value opens it again.
// - a board deleted on one side and changed on the other: once a choice
//   took a side (keep it or leave it out). Painting the board does not say
//   whether it stays; deleting it by hand does.
// A conflicting board the user deleted has no conflicts left; undoing the
// delete brings them back. Undoing a choice opens its conflicts again.
//
// Where the conflicting boards stand is never guessed on undo or redo: the
// session keeps, for each step of the history, where they stood and what
// was taken once that step was done, and puts that back when undo or redo
// reaches the step. Only a new step is followed from the document's
// signals: a board inserted is a new board (a paste of a conflicting board
// is a copy, not the conflict), a conflicting board removed is left out by
// hand, a move carries it along, and a step on several boards at once
// finds each conflicting board again by its bytes, nearest its old place.
#include <QObject>
#include <QUndoCommand>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "files/board_blocks.h"
#include "files/set_merge.h"

class Document;

class MergeSession : public QObject {
  Q_OBJECT
 public:
  enum class Side { base, ours, theirs };

  // The exit status of a program that resolves a merge: 0 once every
  // conflict is resolved and the document is saved to OUT; otherwise 1, so
  // that version control keeps the file unmerged.
  static constexpr int resolved_status = 0;
  static constexpr int unresolved_status = 1;

  // One conflicting board and its conflicts, as merge_sets lists them (a
  // board changed on both sides has one per byte; a board deleted on one
  // side and changed on the other has one of kind deleted_ours or
  // deleted_theirs).
  struct Conflict {
    std::vector<MergeConflict> items;
    std::vector<char> taken;  // per item: a choice took a side for it
    // Its position in the document; -1 while the document does not hold it.
    int board = -1;
    // While the document does not hold it: the position of the board it
    // would stand before.
    int place = -1;
    int left = 0;  // items not resolved
    // The board as last seen in the document, and how it left: a board the
    // user removed is found again when undo puts the same bytes back.
    Board last{};
  };

  // Merges and puts the merged set into `doc` as its set, named `out_path`
  // and unsaved (Save writes OUT).
  MergeSession(Document& doc, BoardBlocks base, BoardBlocks ours, BoardBlocks theirs, std::string out_path,
               QObject* parent = nullptr);

  const BoardBlocks& base() const { return base_; }
  const BoardBlocks& ours() const { return ours_; }
  const BoardBlocks& theirs() const { return theirs_; }
  // The merge as zelm-tool merge gives it.
  const MergeResult& merge() const { return merge_; }
  const std::string& out_path() const { return out_path_; }

  // The conflicting boards, by a number that stays theirs for the session,
  // first in the merged set's order.
  int conflict_count() const { return static_cast<int>(conflicts_.size()); }
  const Conflict& conflict(int id) const { return conflicts_[static_cast<std::size_t>(id)]; }
  // The conflicting boards in document order (boards left out where they
  // would stand, before the board at their place).
  const std::vector<int>& in_order() const { return order_; }
  // The conflicting board at a position of the document; -1 for none.
  int conflict_at(int board) const;
  // Whether one item of a conflict is resolved.
  bool resolved(int id, int item) const;
  // The items of every conflict not yet resolved, and the boards holding them.
  int conflicts_left() const { return left_; }
  int boards_left() const;

  // A side's version of a conflicting board; null on the side that deleted it.
  const BoardBlock* version(int id, Side side) const;

  // The user's choices, each one step of the document's history; false
  // when it would change nothing, and for a side that has no such board.
  // Takes every item of the conflict from `side`: its bytes (the board's
  // other bytes stay as merged), or for a board deleted on one side, the
  // board kept or left out as `side` has it.
  bool take(int id, Side side);
  // Takes one item of the conflict from `side`.
  bool take_item(int id, int item, Side side);
  // Takes one cell of a conflicting board (by the editor's number, column
  // by column) as `side` has it; an item of that cell counts as resolved.
  bool take_cell(int id, int cell, Side side);

  // The nearest conflicting board after (before) position `from` with
  // items left, in document order; past the end it goes on from the start
  // (and the other way), and says so. Nothing when none is left.
  struct Stop {
    int id = -1;
    bool wrapped = false;
  };
  std::optional<Stop> next_conflict(int from) const;
  std::optional<Stop> previous_conflict(int from) const;

  // The bytes to write to OUT: the document's set as a board set file;
  // nothing when it holds more boards than a file can.
  std::optional<std::string> out_bytes() const;
  // Whether the conflicts can still be followed: a set put in place of the
  // document's (an open, a reload) ends that, and the merge then stays
  // unresolved.
  bool following() const { return following_; }
  // What the program gives version control when it ends now.
  int exit_status() const;

  // --- The raw changes the choices' steps make; each tells the views.
  void put_taken(int id, const std::vector<char>& taken);
  // The conflict's board is in the document at `board` (-1: it is not,
  // and would stand before the board at `place`).
  void put_board(int id, int board, int place = -1);

 signals:
  // Conflicts resolved or opened again, or their boards moved.
  void conflictsChanged();

 private:
  void recount(Conflict& c);
  void recount_all();
  void sort_order();
  void board_changed(int board);
  void board_inserted(int board);
  void board_removed(int board);
  void board_moved(int from, int to);
  void boards_changed();
  void lost();
  void history_moved(int index);
  long key_of(const Conflict& c) const;
  std::vector<char> taken_after(const Conflict& c, Side side, int only_item, int only_cell) const;

  Document& doc_;
  BoardBlocks base_, ours_, theirs_;
  MergeResult merge_;
  std::string out_path_;
  std::vector<Conflict> conflicts_;
  std::vector<int> order_;
  int left_ = 0;
  int count_ = 0;  // the document's count as last followed
  bool following_ = true;

  // Where the conflicting boards stood and what was taken, after a step of
  // the history (or before the first step the history still holds).
  struct State {
    std::vector<int> board, place;
    std::vector<std::vector<char>> taken;
  };
  State state() const;
  void put_state(const State& s);
  struct AfterStep {
    const QUndoCommand* step;
    State state;
  };
  std::vector<AfterStep> after_steps_;  // in the history's order
  State before_steps_;
};
