#include "files/board_set_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board/board_set.h"
#include "platform/platform.h"
#include "document/document.h"

namespace {

// A board's first bytes are its block of the file.
void block_to_board(const std::uint8_t* block, Board& b) { std::memcpy(&b, block, board_block_bytes); }
void board_to_block(const Board& b, std::uint8_t* block) { std::memcpy(block, &b, board_block_bytes); }

// Boards per stream call; larger than a stream's own buffer so that reads
// and writes bypass it.
constexpr unsigned chunk_boards = 512;

int bad_file() {
  platform::show_error(msg_bad_file);
  free_boards();
  current_board = make_board();
  set_document("");
  return 0;
}

}  // namespace

int read_board_set(std::istream& in) {
  char count_bytes[2];
  in.read(count_bytes, 2);
  if (in.gcount() < 2) return 0;
  const unsigned n = static_cast<std::uint8_t>(count_bytes[0]) * 256u + static_cast<std::uint8_t>(count_bytes[1]);

  free_boards();
  if (n == 0) {
    append_board();
    return 1;
  }
  // Blocks are read in chunks of many boards: one stream call per chunk, and
  // never more than the boards the count announces.
  std::vector<std::uint8_t> buffer(chunk_boards * board_block_size);
  std::uint8_t* const chunk = buffer.data();
  unsigned have = 0, at = 0;
  for (unsigned k = 0; k < n; ++k) {
    if (!append_board()) {
      // Out of memory: stop before reading into no board. Nothing of the
      // partly read file may stay under the old file's name, where a save
      // would overwrite that file with part of this one.
      free_boards();
      set_document("");
      return 0;
    }
    if (at == have) {
      const unsigned want = std::min(chunk_boards, n - k);
      in.read(reinterpret_cast<char*>(chunk), static_cast<std::streamsize>(want) * board_block_size);
      have = static_cast<unsigned>(in.gcount() / board_block_size);
      at = 0;
      if (have == 0) return bad_file();
    }
    block_to_board(chunk + at * board_block_size, *current_board);
    ++at;
  }
  return 1;
}

bool board_set_fits_file() { return board_index(nullptr) <= max_file_boards; }

bool write_board_set(std::ostream& out) {
  const long n = board_index(nullptr);
  if (n > max_file_boards) return false;
  write_be(out, static_cast<std::uint32_t>(n), 2);
  std::vector<std::uint8_t> buffer(chunk_boards * board_block_size);
  std::uint8_t* const chunk = buffer.data();
  unsigned used = 0;
  for (const Board* b = first_board(); b; b = b->next) {
    board_to_block(*b, chunk + used * board_block_size);
    if (++used == chunk_boards) {
      out.write(reinterpret_cast<const char*>(chunk), used * board_block_size);
      used = 0;
    }
  }
  if (used) out.write(reinterpret_cast<const char*>(chunk), used * board_block_size);
  return static_cast<bool>(out);
}

bool write_be(std::ostream& out, std::uint32_t value, int width) {
  char bytes[4];
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  out.write(bytes, width);
  return static_cast<bool>(out);
}
