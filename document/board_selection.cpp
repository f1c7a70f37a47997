/*
 * Keeps one mark per board, with selected_ as their running count, and turns clicks and steps into
 * marks, an anchor and a current board. A rule such as select_one ends the open stroke, changes
 * the marks, has reach() make the board current and calls tell(). The document's side (follow_set,
 * follow_current, put) changes marks without emitting, leaving changed() to a later tell().
 */
#include "document/board_selection.h"

#include <algorithm>

#include "document/board_document.h"

BoardSelection::BoardSelection(Document& doc) : doc_(doc) {}

bool BoardSelection::is_selected(int index) const { return index >= 0 && index < size() && marks_[static_cast<std::size_t>(index)]; }

std::vector<int> BoardSelection::indices() const {
  std::vector<int> at;
  at.reserve(static_cast<std::size_t>(selected_));
  for (int i = 0; i < size() && static_cast<int>(at.size()) < selected_; ++i)
    if (marks_[static_cast<std::size_t>(i)]) at.push_back(i);
  return at;
}

std::vector<int> BoardSelection::chosen() const {
  if (selected_ > 0) return indices();
  if (doc_.board_index() >= 0) return {doc_.board_index()};
  return {};
}

BoardPick BoardSelection::pick() const { return {doc_.board_index(), anchor_, indices()}; }

// --- The rules

void BoardSelection::select_one(int index) {
  if (index < 0 || index >= size()) return;
  doc_.end_stroke();
  only(index);
  reach(index);
  tell();
}

void BoardSelection::toggle(int index) {
  if (index < 0 || index >= size()) return;
  doc_.end_stroke();
  // Toggling the only selected board leaves none selected, yet it becomes current, so chosen()
  // still returns it.
  mark(index, !is_selected(index));
  anchor_ = index;
  dirty_ = true;
  reach(index);
  tell();
}

void BoardSelection::extend_to(int index, bool add) {
  if (index < 0 || index >= size()) return;
  doc_.end_stroke();
  if (anchor_ < 0 || anchor_ >= size()) anchor_ = std::max(doc_.board_index(), 0);
  // The anchor survives this: with anchor 5, extending to 2 selects 2 to 5, and then extending to
  // 7 selects 5 to 7.
  if (!add) clear_marks();
  for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i) mark(i, true);
  dirty_ = true;
  reach(index);
  tell();
}

void BoardSelection::extend_by(int step) {
  // An empty set would hand std::clamp the bounds 0 and -1, which it does not allow. With 10
  // boards, current 8 and step 4, the target 12 becomes 9.
  if (size() == 0) return;
  const long to = static_cast<long>(std::max(doc_.board_index(), 0)) + step;
  extend_to(static_cast<int>(std::clamp(to, 0L, static_cast<long>(size() - 1))));
}

void BoardSelection::select_all() {
  if (selected_ == size()) return;
  std::fill(marks_.begin(), marks_.end(), std::uint8_t{1});
  selected_ = size();
  dirty_ = true;
  tell();
}

void BoardSelection::select(const std::vector<int>& indices, int current, int anchor) {
  const bool reaches = current >= 0 && current < size();
  if (reaches) doc_.end_stroke();
  clear_marks();
  for (int i : indices) mark(i, true);
  if (anchor >= 0 && anchor < size()) anchor_ = anchor;
  else if (reaches) anchor_ = current;
  dirty_ = true;
  if (reaches) reach(current);
  tell();
}

// --- The document's side

void BoardSelection::follow_set() {
  marks_.assign(static_cast<std::size_t>(doc_.count()), 0);
  selected_ = 0;
  anchor_ = -1;
  if (doc_.board_index() >= 0) only(doc_.board_index());
  dirty_ = true;
}

void BoardSelection::follow_current() {
  if (steering_) return;
  const int now = doc_.board_index();
  // Already selected alone with the anchor on it: dirty_ stays as it is, so no needless changed()
  // follows.
  if (now < 0 || (selected_ == 1 && is_selected(now) && anchor_ == now)) return;
  only(now);
}

void BoardSelection::put(const BoardPick& pick) {
  // Sized first, because mark() ignores positions beyond marks_.
  marks_.assign(static_cast<std::size_t>(doc_.count()), 0);
  selected_ = 0;
  for (int i : pick.selected) mark(i, true);
  anchor_ = pick.anchor >= 0 && pick.anchor < size() ? pick.anchor : doc_.board_index();
  dirty_ = true;
}

void BoardSelection::tell() {
  if (!dirty_) return;
  dirty_ = false;
  emit changed();
}

// --- Helpers

void BoardSelection::only(int index) {
  clear_marks();
  mark(index, true);
  anchor_ = index;
  dirty_ = true;
}

void BoardSelection::mark(int index, bool on) {
  if (index < 0 || index >= size()) return;
  std::uint8_t& m = marks_[static_cast<std::size_t>(index)];
  // A position given twice must count only once in selected_.
  if (m == on) return;
  m = on;
  selected_ += on ? 1 : -1;
}

void BoardSelection::clear_marks() {
  if (selected_ == 0) return;
  std::fill(marks_.begin(), marks_.end(), std::uint8_t{0});
  selected_ = 0;
}

void BoardSelection::reach(int index) {
  // Makes follow_current() return at once; otherwise it would cut a run or a toggled selection
  // down to this board.
  steering_ = true;
  doc_.make_current(index);
  steering_ = false;
}
