#include "files/board_set_file.h"

#include <algorithm>
#include <cstring>
#include <new>

static_assert(sizeof(Board) == board_block_bytes, "a board is read and written as its block");

ReadResult read_board_set(std::istream& in, std::vector<Board>& boards, long room) {
  char count_bytes[2];
  in.read(count_bytes, 2);
  if (in.gcount() < 2) return ReadResult::NoCount;
  const long n = static_cast<std::uint8_t>(count_bytes[0]) * 256L + static_cast<std::uint8_t>(count_bytes[1]);
  // An empty file still gives the editor a board to show.
  const long made = n == 0 ? 1 : n;
  if (made > room) return ReadResult::NoMemory;
  std::vector<Board> read;
  try {
    // Room for every board up front: no board is copied twice, and pages
    // that a cut file never fills are never touched.
    read.reserve(static_cast<std::size_t>(made));
    if (n == 0) {
      Board blank;
      std::memset(&blank, 0xFF, sizeof blank);
      read.push_back(blank);
    }
    // Blocks come in chunks of many boards, appended as they arrive: a file
    // cut short (or a count that lies) costs only what it holds.
    constexpr long chunk_boards = 512;
    Board chunk[chunk_boards];
    for (long have = 0; have < n;) {
      const long want = std::min(chunk_boards, n - have);
      in.read(reinterpret_cast<char*>(chunk), want * board_block_bytes);
      if (in.gcount() < want * board_block_bytes) return ReadResult::Cut;
      read.insert(read.end(), chunk, chunk + want);
      have += want;
    }
  } catch (const std::bad_alloc&) {
    return ReadResult::NoMemory;
  }
  boards = std::move(read);
  return ReadResult::Read;
}

bool write_board_set(std::ostream& out, const std::vector<Board>& boards) {
  const auto n = static_cast<long>(boards.size());
  if (!board_set_fits_file(n)) return false;
  write_be(out, static_cast<std::uint32_t>(n), 2);
  out.write(reinterpret_cast<const char*>(boards.data()), static_cast<std::streamsize>(n) * board_block_bytes);
  return static_cast<bool>(out);
}

bool write_be(std::ostream& out, std::uint32_t value, int width) {
  char bytes[4];
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  out.write(bytes, width);
  return static_cast<bool>(out);
}
