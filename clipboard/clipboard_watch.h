#pragma once
// Whether the system clipboard holds boards or a block of cells, known
// without ever making the window wait: another program's clipboard is asked
// in the background when it changes, and a paste waits for its answer at most
// paste_wait.
#include <QObject>
#include <chrono>
#include <optional>

#include "clipboard/cells_clipboard.h"
#include "files/board_block.h"
#include "files/board_blocks.h"

inline constexpr std::chrono::milliseconds paste_wait{1000};

class ClipboardWatch : public QObject {
  Q_OBJECT
 public:
  explicit ClipboardWatch(QObject* parent = nullptr);

  // What the last look at the clipboard found; false while a look is under way.
  // A board, or several.
  bool holds_board() const { return holds_board_; }
  // Several boards.
  bool holds_boards() const { return holds_boards_; }
  bool holds_cells() const { return holds_cells_; }

  struct Taken {
    // One board.
    std::optional<BoardBlock> block;
    // Several boards, in their order.
    BoardBlocks boards;
    bool no_answer = false;  // the clipboard's owner did not answer in time
    std::optional<ClipCells> cells;
    // Neither boards nor cells, but a form of them that is not whole: a
    // private form of the wrong length, or a text whose first word names a
    // form and whose rest does not fit it.
    enum class Damaged { None, Board, Boards, Cells } damaged = Damaged::None;
  };
  // The boards or the cells on the clipboard, for a paste.
  Taken take() const;

 signals:
  void changed();

 private:
  void look();
  bool holds_board_ = false;
  bool holds_boards_ = false;
  bool holds_cells_ = false;
  unsigned looks_ = 0;  // the latest look's number: older answers are stale
};
