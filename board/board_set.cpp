#include "board/board_set.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/platform.h"

Board* current_board = nullptr;

namespace {
long alloc_limit = -1;
unsigned long generation = 0;

// Boards come from slabs of many boards: a set of tens of thousands of boards
// is made and released in far less time than one heap block per board takes.
// Released boards go on a free list; when the last board is released the
// slabs are handed out again from the start for the next set.
//
// A slab is 2 MiB on a 2 MiB boundary, so that where the system offers large
// pages the largest set (65535 boards, four slabs) is backed by a handful of
// them: the first touch of each small page costs more than filling it.
constexpr std::size_t slab_bytes = std::size_t{2} << 20;
constexpr std::size_t slab_boards = slab_bytes / sizeof(Board);
constexpr std::align_val_t slab_alignment{slab_bytes};

struct SlabRelease {
  void operator()(Board* slab) const { ::operator delete(slab, slab_alignment); }
};
using Slab = std::unique_ptr<Board, SlabRelease>;

Slab new_slab() {
  void* memory = ::operator new(slab_bytes, slab_alignment, std::nothrow);
  if (!memory) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  ::madvise(memory, slab_bytes, MADV_HUGEPAGE);
#endif
  // Boards are plain bytes and pointers that make_board sets in full.
  return Slab(static_cast<Board*>(memory));
}

std::vector<Slab> slabs;
std::size_t slabs_used = 0;   // slabs handed out from, the last one partly
std::size_t slab_next = slab_boards;  // next unused board of slab slabs_used - 1
Board* free_list = nullptr;   // linked through next
std::size_t live_boards = 0;

Board* allocate_board() {
  if (alloc_limit == 0) return nullptr;
  if (alloc_limit > 0) --alloc_limit;
  Board* b = free_list;
  if (b) {
    free_list = b->next;
  } else {
    if (slab_next == slab_boards) {
      if (slabs_used == slabs.size()) {
        Slab slab = new_slab();
        if (!slab) return nullptr;
        try {
          slabs.push_back(std::move(slab));
        } catch (const std::bad_alloc&) {
          return nullptr;
        }
      }
      ++slabs_used;
      slab_next = 0;
    }
    b = slabs[slabs_used - 1].get() + slab_next++;
  }
  // make_board sets every field.
  ++live_boards;
  return b;
}

}  // namespace

void release_board(Board* b) {
  if (!b) return;
  b->next = free_list;
  free_list = b;
  if (--live_boards == 0) {
    // Every board is back: hand the slabs out again from the start.
    free_list = nullptr;
    slabs_used = 0;
    slab_next = slab_boards;
  }
}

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
  // One walk both ways from the current board counts the set and finds its
  // first board.
  std::size_t count = 0;
  Board* first = current_board;
  if (first) {
    for (const Board* b = first->next; b; b = b->next, ++count) prefetch_board(b, prefetch_distance);
    for (; first->prev; first = first->prev, ++count) prefetch_board(first, -prefetch_distance);
    ++count;
  }
  if (count == live_boards) {
    // Every board made is in the set: the slabs are handed out again from
    // the start without a write to each board.
    live_boards = 0;
    free_list = nullptr;
    slabs_used = 0;
    slab_next = slab_boards;
  } else {
    for (Board* b = first; b;) {
      Board* next = b->next;
      release_board(b);
      b = next;
    }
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
