#include "board/board_set.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

Board* current_board = nullptr;

namespace {
long alloc_limit = -1;

Board* allocate_board() {
  if (alloc_limit == 0) return nullptr;
  if (alloc_limit > 0) --alloc_limit;
  return new (std::nothrow) Board{};
}
}  // namespace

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
  std::memset(b->cells, 0xFF, sizeof b->cells);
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
  delete gone;
  current_board = chosen;
}

void free_boards() {
  Board* b = first_board();
  while (b) {
    Board* next = b->next;
    delete b;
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
