#include "files/board_set_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board_set.h"
#include "platform/platform.h"
#include "document/document.h"

namespace {

#if defined(__SSE2__)
// Transposes a 16 x 16 byte matrix held as 16 rows: four rounds of the same
// byte interleave of rows k and k + 8.
inline void interleave(const __m128i in[16], __m128i out[16]) {
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    out[2 * k] = _mm_unpacklo_epi8(in[k], in[k + 8]);
    out[2 * k + 1] = _mm_unpackhi_epi8(in[k], in[k + 8]);
  }
}

inline void transpose16(__m128i r[16]) {
  __m128i t[16];
  interleave(r, t);
  interleave(t, r);
  interleave(r, t);
  interleave(t, r);
}

// Loading and saving large sets spends most of its time turning cells
// between rows and columns: done as one matrix transpose in registers, with
// loads and stores straight from and to the board and the block (a copy
// through a small local array would stall on every load that spans two
// stores). `block` must be followed by at least 16 readable bytes.
void block_to_board(const std::uint8_t* block, Board& b) {
  b.reserved = block[0];
  b.bonus_flags = block[1];
  __m128i r[16];
#pragma GCC unroll 16
  for (int y = 0; y < 16; ++y)
    r[y] = y < board_rows ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 2 + board_columns * y))
                          : _mm_setzero_si128();
  transpose16(r);
  // Column x's 12 cells lead register x; each store runs 4 bytes into the
  // next column, which is stored after it. The last column is stored exact.
  std::uint8_t* const cells = b.cells;
#pragma GCC unroll 8
  for (int x = 0; x < board_columns - 1; ++x)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + board_rows * x), r[x]);
  std::uint8_t* const last = cells + board_rows * (board_columns - 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(last), r[board_columns - 1]);
  const std::uint32_t tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r[board_columns - 1], 8)));
  std::memcpy(last + 8, &tail, 4);
}

void board_to_block(const Board& b, std::uint8_t* block) {
  block[0] = b.reserved;
  block[1] = b.bonus_flags;
  // The board's fields after its cells lie within the same object, so the
  // last column's wide load stays inside the board; the bytes it takes past
  // the cells land in no row.
  const unsigned char* const cells = reinterpret_cast<const unsigned char*>(&b) + offsetof(Board, cells);
  static_assert(offsetof(Board, cells) + board_cells + 4 <= sizeof(Board));
  __m128i r[16];
#pragma GCC unroll 16
  for (int x = 0; x < 16; ++x)
    r[x] = x < board_columns ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + board_rows * x))
                             : _mm_setzero_si128();
  transpose16(r);
  // Row y's 9 cells lead register y; each store runs into the next row,
  // which is stored after it. The last row is stored exact.
  std::uint8_t* const rows = block + 2;
#pragma GCC unroll 11
  for (int y = 0; y < board_rows - 1; ++y)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + board_columns * y), r[y]);
  std::uint8_t* const last = rows + board_columns * (board_rows - 1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(last), r[board_rows - 1]);
  last[8] = static_cast<std::uint8_t>(_mm_extract_epi16(r[board_rows - 1], 4) & 0xFF);
}
#else
// The file holds the cells row by row, the board column by column: byte i
// of a block's cells is element file_order[i] of the board's cells.
constexpr std::array<std::uint8_t, board_cells> file_order = [] {
  std::array<std::uint8_t, board_cells> order{};
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) order[board_columns * y + x] = static_cast<std::uint8_t>(x * board_rows + y);
  return order;
}();

// Both turns go through local arrays, which nothing else can alias, and are
// unrolled whole so that every index is a constant.
void block_to_board(const std::uint8_t* block, Board& b) {
  b.reserved = block[0];
  b.bonus_flags = block[1];
  std::uint8_t rows[board_cells], cells[board_cells];
  std::memcpy(rows, block + 2, board_cells);
#pragma GCC unroll 108
  for (int i = 0; i < board_cells; ++i) cells[file_order[i]] = rows[i];
  std::memcpy(b.cells, cells, board_cells);
}

void board_to_block(const Board& b, std::uint8_t* block) {
  block[0] = b.reserved;
  block[1] = b.bonus_flags;
  std::uint8_t cells[board_cells], rows[board_cells];
  std::memcpy(cells, b.cells, board_cells);
#pragma GCC unroll 108
  for (int i = 0; i < board_cells; ++i) rows[i] = cells[file_order[i]];
  std::memcpy(block + 2, rows, board_cells);
}
#endif

// Room after the last block of a chunk for the transpose's wide loads.
constexpr std::size_t chunk_slack = 16;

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
  std::vector<std::uint8_t> buffer(chunk_boards * board_block_size + chunk_slack);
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
  // One walk finds both the first board and the count.
  const Board* first = current_board;
  long n = 0;
  if (first) {
    for (const Board* b = current_board->next; b; b = b->next, ++n) prefetch_board(b, prefetch_distance);
    for (; first->prev; first = first->prev, ++n) prefetch_board(first, -prefetch_distance);
    ++n;
  }
  if (n > max_file_boards) return false;
  write_be(out, static_cast<std::uint32_t>(n), 2);
  std::vector<std::uint8_t> buffer(chunk_boards * board_block_size + chunk_slack);
  std::uint8_t* const chunk = buffer.data();
  unsigned used = 0;
  for (const Board* b = first; b; b = b->next) {
    prefetch_board(b, prefetch_distance);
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
