#pragma once
// Board sets for tests of the document and the window: boards told apart by
// one cell, and a set put into a document as a fresh load leaves it.
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "board/board_set.h"
#include "document/board_document.h"

// `n` blank boards (both header bytes and every cell 0xFF) told apart by
// cell number `cell` (column by column), which holds 0, 1, 2, ...
inline std::vector<Board> numbered_boards(int n, int cell = 0) {
  std::vector<Board> boards(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    Board& b = boards[static_cast<std::size_t>(k)];
    std::memset(&b, 0xFF, sizeof b);
    b.cell(cell) = static_cast<std::uint8_t>(k);
  }
  return boards;
}

// `boards` in the document as a load leaves them, the board at `current`
// current: no history and no unsaved changes.
inline void load_fresh(Document& doc, std::vector<Board> boards, int current) {
  doc.replace(std::move(boards));
  doc.go_to(current);
  doc.history().clear();
}
