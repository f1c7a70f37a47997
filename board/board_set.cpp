#include "board/board_set.h"

#include <cstring>
#include <new>
#include <utility>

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
  return b;
}

bool BoardSet::may_grow(long n) {
  if (alloc_limit_ < 0) return true;
  if (alloc_limit_ < n) return false;
  alloc_limit_ -= n;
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
