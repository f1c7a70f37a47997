#pragma once
// Which boards of the set are selected in a list of them (the overview),
// by the rules of any list of the desktop: a click selects one board,
// Ctrl+click adds or takes away one, Shift+click and Shift+arrows select the
// run from the anchor (the board last clicked without Shift) to the board
// reached, Ctrl+A selects every board. The document's current board is the
// board last clicked, the one the main window shows; Ctrl+click may take
// it out of the selection while it stays current.
//
// The selection follows the set and never names a board it does not hold:
// a step on one board (and any other change of the current board) leaves
// that board alone selected, a new set its current board; a step on
// several boards puts the selection it says (document/pack_edits.h), and
// its undo the one there was before.
#include <QObject>
#include <cstdint>
#include <vector>

class Document;

// The selection and the current board as one step found them or leaves
// them: what its undo and redo put back.
struct BoardPick {
  int current = -1;
  int anchor = -1;
  std::vector<int> selected;  // ascending
  bool operator==(const BoardPick&) const = default;
};

class BoardSelection : public QObject {
  Q_OBJECT
 public:
  explicit BoardSelection(Document& doc);

  // --- What is selected
  // How many boards are selected (the status bar's "12 boards selected").
  int count() const { return selected_; }
  bool is_selected(int index) const;
  // The selected boards' positions, ascending.
  std::vector<int> indices() const;
  // Where Shift+click and Shift+arrows select from; -1 for an empty set.
  int anchor() const { return anchor_; }
  // The boards a command on the selection acts on: the selected ones, or
  // the current board alone when none is selected.
  std::vector<int> chosen() const;
  BoardPick pick() const;

  // --- The rules of a list, each said once by changed(); a board that
  // is not in the set changes nothing. Those that reach a board make it
  // current (ending a stroke under way, as going to a board does).
  // Click: this board alone, the anchor here.
  void select_one(int index);
  // Ctrl+click: this board in or out of the selection, the anchor here.
  void toggle(int index);
  // Shift+click: the run from the anchor to this board; with `add`
  // (Ctrl+Shift+click) the run is added to what is selected.
  void extend_to(int index, bool add = false);
  // Shift+arrows: the run from the anchor to the board `step` places from
  // the current one (-1 and 1 in a column, a row's length in a grid),
  // stopping at the first and the last board.
  void extend_by(int step);
  // Ctrl+A: every board; the current board and the anchor stay.
  void select_all();
  // Exactly these boards (a filter's finds; none: an empty selection),
  // `current` made current and the anchor (-1: the current board stays);
  // a given `anchor` (a Shift+click among a filter's finds) is the anchor
  // instead.
  void select(const std::vector<int>& indices, int current = -1, int anchor = -1);

 signals:
  // Said after the document's own signal for the same change, once.
  void changed();

 private:
  friend class Document;
  // The document's side, called from its raw changes before it tells its
  // views; tell() then says changed() once, if anything changed.
  // The set changed shape (a board in, out or moved, a new set): the
  // current board alone is selected.
  void follow_set();
  // The current board changed: the same, unless one of the rules above
  // moved it.
  void follow_current();
  // As a step on several boards says, once the set has its new shape.
  void put(const BoardPick& pick);
  void tell();

  void only(int index);
  void mark(int index, bool on);
  void clear_marks();
  void reach(int index);  // makes `index` current as a rule of this class
  int size() const { return static_cast<int>(marks_.size()); }

  Document& doc_;
  std::vector<std::uint8_t> marks_;  // one per board of the set
  int selected_ = 0;
  int anchor_ = -1;
  bool steering_ = false;  // a rule here is moving the current board
  bool dirty_ = false;     // changed since the last tell()
};
