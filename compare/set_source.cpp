#include "compare/set_source.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "files/pdb_import.h"
#include "files/safe_file.h"

static_assert(std::is_trivially_copyable_v<Board> && sizeof(Board) == sizeof(BoardBlock),
              "a board is its block, so sets copy as one run of bytes");

namespace {

// The most a board set file holds (the count and 65535 boards); a database
// holds that record and a little more.
constexpr std::size_t max_set_bytes = 2 + board_block_bytes * static_cast<std::size_t>(max_set_boards);
constexpr std::size_t max_pdb_bytes = max_set_bytes + 64 * 1024;

bool is_pdb_name(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".pdb";
}

}  // namespace

bool read_set_bytes(std::string_view bytes, bool pdb, BoardBlocks& boards, std::string& why, SetSource how) {
  boards.clear();
  if (bytes.empty() && how.empty_is_no_boards) return true;
  if (!pdb) return parse_board_set_bytes(bytes, boards, why);
  std::string record;
  return pdb_board_record(bytes, record, why) && parse_board_set_bytes(record, boards, why);
}

bool read_set_file(const std::string& path, BoardBlocks& boards, std::string& why, SetSource how) {
  boards.clear();
  const bool pdb = is_pdb_name(path);
  const std::size_t limit = pdb ? max_pdb_bytes : max_set_bytes;
  safe_file::InputFile file;
  if (!file.open(path, why)) return false;
  // One byte past the limit tells a database too large to be one.
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::ptrdiff_t n = file.read(bytes.data() + got, bytes.size() - got, why);
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (pdb && got > max_pdb_bytes) {
    why = "too large for a board database";
    return false;
  }
  // Bytes after a set file's last board are not part of the set.
  return read_set_bytes(std::string_view(bytes.data(), pdb ? got : std::min(got, max_set_bytes)), pdb, boards, why, how);
}

BoardBlocks blocks_of(const std::vector<Board>& boards) {
  BoardBlocks blocks(boards.size());
  if (!boards.empty()) std::memcpy(blocks.data(), boards.data(), boards.size() * sizeof(Board));
  return blocks;
}

std::vector<Board> boards_of(const BoardBlocks& blocks) {
  std::vector<Board> boards(blocks.size());
  if (!blocks.empty()) std::memcpy(boards.data(), blocks.data(), blocks.size() * sizeof(Board));
  return boards;
}
