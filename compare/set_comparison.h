#pragma once
// The open document compared with another board set (the file on disk, a
// backup, another pack): per board of the document a mark, for a changed
// board the bytes that differ from its partner, and the boards of the other
// set that the document lacks with the place where they would stand. The
// marks are zelm-tool diff's: the same alignment (files/set_alignment) and
// the same changes (files/set_diff), with the document as one of its sets.
//
// The marks follow the document. An edit updates the marks of the boards it
// touched at once, from their partners: a painted board is changed, or the
// same again. The whole alignment then runs again and puts right what the
// edit changed in it (a board painted into a copy of another may pair
// differently): at once when the last run took less than a quarter of a
// frame, else once the user has paused for `pause_ms`, so that painting on
// the largest sets never waits for it. A new set (a reload, an open) is
// aligned at once.
#include <QObject>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board_set.h"
#include "files/board_blocks.h"

class Document;

class SetComparison : public QObject {
  Q_OBJECT
 public:
  // Which set the diff reads first.
  enum class Order {
    other_then_document,  // from the other set to the document: zelm-tool diff OTHER DOCUMENT
    document_then_other,  // from the document to the other set: zelm-tool diff DOCUMENT OTHER
  };
  // The diff's words. A board that only the document holds is added when
  // the other set comes first, else removed; a board that only the other
  // set holds is the opposite.
  enum class Kind : std::uint8_t { same, added, removed, moved, changed };

  // A board of the document: its kind and its partner in the other set
  // (same, moved and changed; -1 for a board only the document holds).
  struct Mark {
    Kind kind = Kind::same;
    int other = -1;
    bool operator==(const Mark&) const = default;
  };
  // A board of the other set that the document lacks, which would stand
  // before the document's board `before` (the count: after the last).
  struct Missing {
    int other = -1;
    Kind kind = Kind::removed;
    int before = 0;
    bool operator==(const Missing&) const = default;
  };
  // What differs between a board and its partner.
  struct Difference {
    bool flags = false, reserved = false;
    std::bitset<board_cells> cells;  // by the editor's cell number, column by column
    bool any() const { return flags || reserved || cells.any(); }
  };
  // A place in document order: a board, or the gap before it where missing
  // boards stand (before the count: after the last board).
  struct Place {
    int board = 0;
    bool gap = false;
    bool operator==(const Place&) const = default;
  };
  struct Step {
    Place place;
    bool wrapped = false;  // went on from the other end of the set to get there
  };

  // A run of the whole alignment that took less than this runs again at
  // once after an edit.
  static constexpr double quick_pass_ms = 4;
  static constexpr int pause_ms = 250;

  // Compares at once.
  SetComparison(Document& doc, BoardBlocks other, Order order = Order::other_then_document, QObject* parent = nullptr);

  // Another set to compare with, such as the file on disk after a save;
  // compares at once.
  void set_other(BoardBlocks other);
  const BoardBlocks& other() const { return other_; }
  Order order() const { return order_; }

  // One mark per board of the document, in its order.
  const std::vector<Mark>& marks() const { return marks_; }
  // A board's mark; same for a position the document does not hold.
  Mark mark(int board) const;
  // The boards of the other set that the document lacks, in document order.
  const std::vector<Missing>& missing() const { return missing_; }
  // The boards of the document and the missing ones marked `kind`.
  int count(Kind kind) const;
  // What differs between a board and its partner; nothing for a board
  // without one.
  Difference difference(int board) const;
  // The other set's version of a board: its partner, or null.
  const BoardBlock* other_version(int board) const;

  // The nearest board or gap with a change after (before) `from`, in
  // document order. Stepping wraps: past the last change it goes on from
  // the first (and the other way), and says so. Nothing when nothing differs.
  std::optional<Step> next_change(Place from) const;
  std::optional<Step> previous_change(Place from) const;

  // Whether the marks are the whole alignment's, no run of it pending.
  bool exact() const { return !pass_.isActive(); }
  // Runs a pending alignment now.
  void settle();
  // How long the last run of the whole alignment took.
  double last_pass_ms() const { return last_pass_ms_; }

 signals:
  // Any marks may have changed, or moved with boards inserted, removed or moved.
  void marksChanged();
  // One board's mark, or the cells that differ on it.
  void boardMarkChanged(int board);

 private:
  void run_pass();
  void schedule_pass();
  bool refresh(int board);
  void board_inserted(int board);
  void board_removed(int board);
  void board_moved(int from, int to);
  Kind only_here() const;
  Kind only_there() const;
  std::optional<long> stop_after(long key) const;
  std::optional<long> stop_before(long key) const;

  Document& doc_;
  BoardBlocks other_;
  Order order_;
  std::vector<Mark> marks_;
  std::vector<Missing> missing_;
  QTimer pass_;
  double last_pass_ms_ = 0;
};
