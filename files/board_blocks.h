#pragma once
// A board set held as plain values: its boards' 110-byte file blocks in set
// order. The tools that compare, merge or count whole sets work on these,
// two or three sets at a time, without the editor's one linked set.
#include <cstddef>
#include <string>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "files/board_block.h"

// Makes a vector's new elements without zero-filling them first: a set is
// read straight into its memory, and filling 7 MB with zeros before reading
// over them cost a seventh of a diff of two large sets.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// New elements of resize() hold no defined bytes until written.
using BoardBlocks = std::vector<BoardBlock, UninitialisedAllocator<BoardBlock>>;
static_assert(sizeof(BoardBlock) == board_block_bytes, "blocks lie back to back, as in the file");

// The one board that the editor makes of a file that counts no boards:
// both header bytes and every cell 0xFF.
BoardBlock blank_block();

// The board set file bytes of `boards`: the count, then the blocks. The
// caller keeps to at most 65535 boards.
std::string board_set_bytes(const BoardBlocks& boards);

// The bytes of a board set file for `count` boards.
inline constexpr std::size_t board_set_size(std::size_t count) { return board_count_bytes + board_block_bytes * count; }
