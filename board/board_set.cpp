#include "board/board_set.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/platform.h"

Board* current_board = nullptr;

namespace {
long alloc_limit = -1;
unsigned long generation = 0;

Board* allocate_board() {
  if (alloc_limit == 0) return nullptr;
  if (alloc_limit > 0) --alloc_limit;
  // make_board sets every field.
  return new (std::nothrow) Board;
}

}  // namespace

void release_board(Board* b) { delete b; }

void set_board_alloc_limit(long n) { alloc_limit = n; }

Board* make_board() {
  Board* b = allocate_board();
  if (!b) {
    platform::show_error(msg_board_alloc);
    return nullptr;
  }
  if (current_board) {
    b->bonus_flags = current_board->bonus_flags;
    b->reserved = current_board->reserved;
  } else {
    b->bonus_flags = 0xFF;
    b->reserved = 0xFF;
  }
  std::memset(b->rows, 0xFF, sizeof b->rows);
  b->next = nullptr;
  b->prev = nullptr;
  return b;
}

int insert_board() {
  Board* b = make_board();
  if (!b) return 0;
  b->next = current_board;
  if (current_board) {
    b->prev = current_board->prev;
    if (b->prev) b->prev->next = b;
    current_board->prev = b;
  }
  current_board = b;
  return 1;
}

int append_board() {
  Board* b = make_board();
  if (!b) return 0;
  b->prev = current_board;
  if (current_board) {
    b->next = current_board->next;
    if (b->next) b->next->prev = b;
    current_board->next = b;
  }
  current_board = b;
  return 1;
}

void delete_board() {
  Board* gone = current_board;
  if (!gone) return;
  Board* chosen;
  if (gone->next) {
    if (gone->prev) gone->prev->next = gone->next;
    gone->next->prev = gone->prev;
    chosen = gone->next;
  } else if (gone->prev) {
    gone->prev->next = nullptr;
    chosen = gone->prev;
  } else {
    // The replacement is made while the deleted board is still current, so
    // it takes that board's header bytes.
    chosen = make_board();
  }
  release_board(gone);
  current_board = chosen;
}

void free_boards() {
  ++generation;
  for (Board* b = first_board(); b;) {
    Board* next = b->next;
    release_board(b);
    b = next;
  }
  current_board = nullptr;
}

Board* first_board() {
  Board* b = current_board;
  if (!b) return nullptr;
  while (b->prev) b = b->prev;
  return b;
}

int board_index(const Board* b) {
  int count = 0;
  for (const Board* at = first_board(); at && at != b; at = at->next) ++count;
  return count;
}

BoardPlace current_board_place() {
  BoardPlace place;
  if (!current_board) return place;
  for (const Board* b = current_board->prev; b; b = b->prev) ++place.position;
  place.count = place.position + 1;
  for (const Board* b = current_board->next; b; b = b->next) ++place.count;
  return place;
}

Board* board_at(int index) {
  if (index < 0 || !current_board) return nullptr;
  // The walk back to the first board gives the current board's position;
  // from there the board sought is mostly near.
  int here = 0;
  for (const Board* b = current_board; b->prev; b = b->prev) ++here;
  Board* b = current_board;
  for (; b && here < index; ++here) b = b->next;
  for (; b && here > index; --here) b = b->prev;
  return b;
}

void remove_board() {
  Board* gone = current_board;
  if (!gone) return;
  if (gone->prev) gone->prev->next = gone->next;
  if (gone->next) gone->next->prev = gone->prev;
  current_board = gone->next ? gone->next : gone->prev;
  release_board(gone);
}

namespace {
// Puts b, linked in the set, right after its next board.
void swap_with_next(Board* b) {
  Board* n = b->next;
  Board* before = b->prev;
  Board* after = n->next;
  if (before) before->next = n;
  n->prev = before;
  n->next = b;
  b->prev = n;
  b->next = after;
  if (after) after->prev = b;
}
}  // namespace

int move_board_earlier() {
  if (!current_board || !current_board->prev) return 0;
  swap_with_next(current_board->prev);
  return 1;
}

int move_board_later() {
  if (!current_board || !current_board->next) return 0;
  swap_with_next(current_board);
  return 1;
}

unsigned long board_set_generation() { return generation; }

// --- BoardSet -------------------------------------------------------------

BoardSet::BoardSet() {
  // Room for the largest file's boards up front: inserting then never moves
  // the whole set to a larger block (a copy and fresh pages, tens of
  // milliseconds at 65535 boards, against a fraction of one to shift). Pages
  // nothing was written to take no memory.
  try {
    boards_.reserve(65535);
  } catch (const std::bad_alloc&) {
  }
}

Board* BoardSet::board_at(int index) {
  return index >= 0 && index < count() ? &boards_[static_cast<std::size_t>(index)] : nullptr;
}

const Board* BoardSet::board_at(int index) const {
  return index >= 0 && index < count() ? &boards_[static_cast<std::size_t>(index)] : nullptr;
}

int BoardSet::board_index(const Board* b) const {
  if (boards_.empty() || b < boards_.data() || b >= boards_.data() + boards_.size()) return count();
  return static_cast<int>(b - boards_.data());
}

bool BoardSet::set_current(int index) {
  if (index < 0 || index >= count()) return false;
  current_ = index;
  return true;
}

Board BoardSet::make_board() const {
  Board b{};
  const Board* now = current_board();
  b.reserved = now ? now->reserved : 0xFF;
  b.bonus_flags = now ? now->bonus_flags : 0xFF;
  std::memset(b.rows, 0xFF, sizeof b.rows);
  b.next = b.prev = nullptr;
  return b;
}

bool BoardSet::may_grow() {
  if (alloc_limit_ == 0) return false;
  if (alloc_limit_ > 0) --alloc_limit_;
  return true;
}

bool BoardSet::insert_at(int index, const Board& b) {
  if (index < 0 || index > count() || !may_grow()) return false;
  try {
    boards_.insert(boards_.begin() + index, b);
  } catch (const std::bad_alloc&) {
    return false;
  }
  current_ = index;
  return true;
}

bool BoardSet::insert_board() { return insert_at(current_ < 0 ? 0 : current_, make_board()); }

bool BoardSet::append_board() { return insert_at(current_ + 1, make_board()); }

bool BoardSet::delete_board() {
  if (current_ < 0) return false;
  if (count() == 1) {
    // The replacement takes the deleted board's header bytes.
    boards_[0] = make_board();
    return true;
  }
  remove_at(current_);
  return true;
}

void BoardSet::remove_at(int index) {
  if (index < 0 || index >= count()) return;
  boards_.erase(boards_.begin() + index);
  if (boards_.empty())
    current_ = -1;
  else
    current_ = index < count() ? index : index - 1;
}

bool BoardSet::move_board_earlier() {
  if (current_ <= 0) return false;
  std::swap(boards_[static_cast<std::size_t>(current_)], boards_[static_cast<std::size_t>(current_ - 1)]);
  --current_;
  return true;
}

bool BoardSet::move_board_later() {
  if (current_ < 0 || current_ + 1 >= count()) return false;
  std::swap(boards_[static_cast<std::size_t>(current_)], boards_[static_cast<std::size_t>(current_ + 1)]);
  ++current_;
  return true;
}

void BoardSet::clear() {
  boards_.clear();
  current_ = -1;
}

void BoardSet::assign(std::vector<Board> boards) {
  boards_ = std::move(boards);
  current_ = count() - 1;
}
