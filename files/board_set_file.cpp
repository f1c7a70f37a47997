#include "files/board_set_file.h"

#include "board/board_set.h"
#include "platform/platform.h"
#include "shell/document.h"

namespace {

// The file holds the cells row by row, the board column by column.
void block_to_board(const std::uint8_t* block, Board& b) {
  b.reserved = block[0];
  b.bonus_flags = block[1];
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) b.cells[x * board_rows + y] = block[2 + board_columns * y + x];
}

void board_to_block(const Board& b, std::uint8_t* block) {
  block[0] = b.reserved;
  block[1] = b.bonus_flags;
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) block[2 + board_columns * y + x] = b.cells[x * board_rows + y];
}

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
  std::uint8_t block[board_block_size];
  for (unsigned k = 0; k < n; ++k) {
    if (!append_board()) {
      // Out of memory: stop before reading into no board; what was read stays.
      return 0;
    }
    in.read(reinterpret_cast<char*>(block), board_block_size);
    if (in.gcount() < board_block_size) return bad_file();
    block_to_board(block, *current_board);
  }
  return 1;
}

bool board_set_fits_file() { return board_index(nullptr) <= max_file_boards; }

bool write_board_set(std::ostream& out) {
  const int n = board_index(nullptr);
  if (n > max_file_boards) return false;
  write_be(out, static_cast<std::uint32_t>(n), 2);
  std::uint8_t block[board_block_size];
  for (const Board* b = first_board(); b; b = b->next) {
    board_to_block(*b, block);
    out.write(reinterpret_cast<const char*>(block), board_block_size);
  }
  return static_cast<bool>(out);
}

bool write_be(std::ostream& out, std::uint32_t value, int width) {
  char bytes[4];
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  out.write(bytes, width);
  return static_cast<bool>(out);
}
