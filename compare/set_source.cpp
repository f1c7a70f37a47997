/*
 * Turns file bytes, Palm databases and the document's boards into one form, plain blocks, so that
 * comparing and merging need not know where a set came from.
 */
#include "compare/set_source.h"

#include <cstring>
#include <type_traits>

#include "files/board_set_read.h"
#include "files/pdb_import.h"

static_assert(std::is_trivially_copyable_v<Board> && sizeof(Board) == sizeof(BoardBlock),
              "a board is its block, so sets copy as one run of bytes");

bool read_set_bytes(std::string_view bytes, bool pdb, BoardBlocks& boards, std::string& why, SetSource how) {
  // Cleared first, so a database whose record cannot be extracted leaves no boards from an earlier
  // read.
  boards.clear();
  std::string record;
  if (pdb) {
    if (!pdb_board_record(bytes, record, why)) return false;
    // `bytes` now views `record`, which is declared outside this block so that it outlives the
    // read below.
    bytes = record;
  }
  const BoardSetRead read = read_board_set(bytes, boards, {.empty_is_no_boards = how.empty_is_no_boards});
  if (!read.ok()) why = read_failure_text(read);
  return read.ok();
}

bool read_set_file(const std::string& path, BoardBlocks& boards, std::string& why, SetSource how) {
  boards.clear();
  const BoardSetRead read = read_board_set_file(path, boards, {.empty_is_no_boards = how.empty_is_no_boards});
  if (!read.ok()) why = read_failure_text(read);
  return read.ok();
}

BoardBlocks blocks_of(const std::vector<Board>& boards) {
  BoardBlocks blocks(boards.size());
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!boards.empty()) std::memcpy(blocks.data(), boards.data(), boards.size() * sizeof(Board));
  return blocks;
}

std::vector<Board> boards_of(const BoardBlocks& blocks) {
  std::vector<Board> boards(blocks.size());
  if (!blocks.empty()) std::memcpy(boards.data(), blocks.data(), blocks.size() * sizeof(Board));
  return boards;
}
