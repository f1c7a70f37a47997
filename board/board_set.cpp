#include "board/board_set.h"

#include <algorithm>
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

namespace {

// Whether `at` names positions below `size`, ascending, each once.
bool ascending_below(const std::vector<int>& at, std::size_t size) {
  for (std::size_t i = 0; i < at.size(); ++i)
    if (at[i] < 0 || static_cast<std::size_t>(at[i]) >= size || (i && at[i] <= at[i - 1])) return false;
  return true;
}

}  // namespace

// The boards that stay close up over the ones that go, in one pass from the
// first that goes: a step on 10,000 boards of 65,535 copies each board at
// most once.
std::optional<std::vector<Board>> BoardSet::splice_boards(const std::vector<int>& gone, const std::vector<int>& at,
                                                          const std::vector<Board>& come) {
  const std::size_t n = boards_.size(), after = n - gone.size() + come.size();
  if (gone.size() > n || at.size() != come.size() || !ascending_below(gone, n) || !ascending_below(at, after))
    return std::nullopt;
  // Only the boards the set gains are made.
  const long gained = static_cast<long>(come.size()) - static_cast<long>(gone.size());
  if (gained > 0 && !may_grow(gained)) return std::nullopt;
  std::vector<Board> taken;
  try {
    taken.reserve(gone.size());
    boards_.reserve(after);
  } catch (const std::bad_alloc&) {
    if (gained > 0 && alloc_limit_ >= 0) alloc_limit_ += gained;
    return std::nullopt;
  }
  take_out(gone, taken);
  put_boards_at(at, come.data());
  keep_current_within();
  return taken;
}

bool BoardSet::move_boards(const std::vector<int>& from, const std::vector<int>& to) {
  if (from.size() != to.size() || !ascending_below(from, boards_.size()) || !ascending_below(to, boards_.size()))
    return false;
  if (from == to) return true;
  std::vector<Board> moving;
  try {
    moving.reserve(from.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The boards go back into the room they left: nothing here can fail.
  take_out(from, moving);
  put_boards_at(to, moving.data());
  keep_current_within();
  return true;
}

// Moves the boards at `gone` (ascending) into `taken`, whose room is
// reserved, and closes the set up over them.
void BoardSet::take_out(const std::vector<int>& gone, std::vector<Board>& taken) {
  if (gone.empty()) return;
  const std::size_t n = boards_.size();
  std::size_t w = static_cast<std::size_t>(gone.front()), k = 0;
  for (std::size_t r = w; r < n; ++r) {
    if (k < gone.size() && static_cast<std::size_t>(gone[k]) == r) {
      taken.push_back(boards_[r]);
      ++k;
    } else {
      boards_[w++] = boards_[r];
    }
  }
  boards_.resize(w);
}

// Opens the places `at` (positions after, ascending) from the back and puts
// the boards of `come` there, in order.
void BoardSet::put_boards_at(const std::vector<int>& at, const Board* come) {
  if (at.empty()) return;
  const std::size_t old_size = boards_.size();
  boards_.resize(old_size + at.size());  // within the capacity reserved
  std::size_t r = old_size, j = at.size();
  for (std::size_t w = boards_.size(); j > 0;) {
    --w;
    if (static_cast<std::size_t>(at[j - 1]) == w)
      boards_[w] = come[--j];
    else
      boards_[w] = boards_[--r];
  }
}

void BoardSet::keep_current_within() {
  if (boards_.empty())
    current_ = -1;
  else
    current_ = std::clamp(current_, 0, count() - 1);
}

void BoardSet::clear() {
  boards_.clear();
  current_ = -1;
}

void BoardSet::assign(std::vector<Board> boards) {
  boards_ = std::move(boards);
  current_ = count() - 1;
}
