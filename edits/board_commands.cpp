#include "edits/board_commands.h"

#include "board/board_set.h"

namespace {
// Makes the board at `position` current; false when there is none.
bool go_to(int position) {
  Board* b = board_at(position);
  if (!b) return false;
  current_board = b;
  return true;
}
}  // namespace

void InsertBoard::apply() {
  // With an empty set there is no board to insert before.
  if (!go_to(position_) && current_board) return setObsolete(true);
  if (!insert_board()) setObsolete(true);
}

void InsertBoard::revert() {
  if (!go_to(position_)) return setObsolete(true);
  // The next board, the one that was current before, becomes current again.
  remove_board();
}

void AppendBoard::apply() {
  if (position_ >= 0 ? !go_to(position_) : current_board != nullptr) return setObsolete(true);
  if (!append_board()) setObsolete(true);
}

void AppendBoard::revert() {
  if (!go_to(position_ + 1)) return setObsolete(true);
  Board* back = current_board->prev;
  remove_board();
  current_board = back;
}

void PasteBoard::apply() {
  AppendBoard::apply();
  if (!isObsolete()) fill_board_from_block(*current_board, block_);
}

void DeleteBoard::apply() {
  if (!go_to(position_)) return setObsolete(true);
  delete_board();
}

void DeleteBoard::revert() {
  int made = 1;
  if (count_ == 1) {
    // The blank board that took the only board's place gets its bytes back;
    // without one (no memory for it) the board is made again.
    if (!current_board) made = append_board();
  } else if (position_ < count_ - 1) {
    made = go_to(position_) && insert_board();
  } else {
    made = go_to(position_ - 1) && append_board();
  }
  if (!made) return setObsolete(true);
  fill_board_from_block(*current_board, gone_);
}

void MoveBoard::apply() {
  if (!go_to(from_)) return setObsolete(true);
  if (!(earlier_ ? move_board_earlier() : move_board_later())) setObsolete(true);
}

void MoveBoard::revert() {
  if (!go_to(earlier_ ? from_ - 1 : from_ + 1)) return setObsolete(true);
  if (!(earlier_ ? move_board_later() : move_board_earlier())) setObsolete(true);
}

void SetBonusFlags::apply() {
  if (!go_to(position_)) return setObsolete(true);
  current_board->bonus_flags = after_;
}

void SetBonusFlags::revert() {
  if (!go_to(position_)) return setObsolete(true);
  current_board->bonus_flags = before_;
}
