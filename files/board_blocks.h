#pragma once
// A board set held as plain values: its boards' 110-byte file blocks in set
// order. The tools that compare, merge or count whole sets work on these,
// two or three sets at a time, without the editor's one linked set.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/board_block.h"

using BoardBlocks = std::vector<BoardBlock>;
static_assert(sizeof(BoardBlock) == board_block_bytes, "blocks lie back to back, as in the file");

// The boards of board set file bytes, read as the editor reads a file: the
// count, then that many blocks; bytes after the last block do not matter. A
// count of 0 gives no boards (the editor shows one blank board for it). On
// failure returns false with the reason in `why`.
bool parse_board_set_bytes(std::string_view bytes, BoardBlocks& boards, std::string& why);

// The board set file bytes of `boards`: the count, then the blocks. The
// caller keeps to at most 65535 boards.
std::string board_set_bytes(const BoardBlocks& boards);

// The bytes of a board set file for `count` boards.
inline constexpr std::size_t board_set_size(std::size_t count) { return 2 + board_block_bytes * count; }
