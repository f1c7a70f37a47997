#pragma once
// The board sets a comparison or a merge reads besides the document, read by
// the one reader of board sets (files/board_set_read.h) as plain blocks; and
// the document's boards as blocks and back. A board in memory is its 110-byte
// block, so each way is one copy.
#include <string>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "files/board_blocks.h"

struct SetSource {
  // Version control gives a file of no bytes (or /dev/null) for a side that
  // has no such file, such as the base when both branches added it: read
  // as a set of no boards. Otherwise such a file is no board set.
  bool empty_is_no_boards = false;
};

// Reads the boards of `bytes`, the bytes of a board set file, or of a Palm
// database when `pdb`. On failure returns false with the reason in `why`.
bool read_set_bytes(std::string_view bytes, bool pdb, BoardBlocks& boards, std::string& why,
                    SetSource how = {});

// Reads the boards of the file at `path` (a ".pdb" name: the database's
// board record). On failure returns false with the reason in `why`.
bool read_set_file(const std::string& path, BoardBlocks& boards, std::string& why, SetSource how = {});

BoardBlocks blocks_of(const std::vector<Board>& boards);
std::vector<Board> boards_of(const BoardBlocks& blocks);
