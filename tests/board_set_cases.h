#pragma once
// Files that a board set may be read from, rich in the awkward cases (no
// count, a count of 0, a board cut anywhere, counts at the limits, bytes
// after the last board, a database larger than any), and a plain model of
// what the bytes hold. The reader's tests and the tests of its users (the
// editor's Open, the file watch, zelm-tool) run the same table, so that a
// file means the same to all of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_read.h"
#include "files/pdb_export.h"

namespace board_set_cases {

using Bytes = std::string;

inline Bytes count(unsigned n) { return {static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}; }

// A board block whose bytes tell it from its neighbours: the reserved byte,
// the flags, then cells of many values, empty ones among them.
inline Bytes block(unsigned k) {
  Bytes b(110, '\xFF');
  b[0] = static_cast<char>(k * 7);
  b[1] = static_cast<char>(k * 13 + 1);
  for (int i = 2; i < 110; ++i)
    if ((i + k) % 3 != 0) b[static_cast<std::size_t>(i)] = static_cast<char>((k * 31 + i * 5) & 0xFF);
  return b;
}

inline Bytes blocks(unsigned n) {
  Bytes bytes;
  bytes.reserve(110 * n);
  for (unsigned k = 0; k < n; ++k) bytes += block(k);
  return bytes;
}

// The game's database holding `set` (the bytes of a board set file) as its
// board record.
inline Bytes database_of(const Bytes& set) {
  std::vector<Board> boards(set.size() < 2 ? 0 : (set.size() - 2) / 110);
  if (!boards.empty()) std::memcpy(boards.data(), set.data() + 2, set.size() - 2);
  std::ostringstream out;
  export_pdb(out, boards, make_pdb_name_block("cases"), [] { return std::int64_t{0}; });
  return out.str();
}

struct Case {
  const char* name;
  Bytes file;            // the file's bytes
  Bytes set;             // the board set the model reads: the file, or a database's record
  bool database = false;  // the file is the game's database (".pdb")
  bool too_large = false;  // a database larger than any that holds a board set
};

inline std::vector<Case> cases() {
  const Bytes largest = count(65535) + blocks(65535);
  const Bytes trailing_past_any_file = count(1) + block(3) + Bytes(max_board_file_bytes, '\x5A');
  std::vector<Case> c = {
      {"empty", "", ""},
      {"one byte", Bytes(1, '\0'), Bytes(1, '\0')},
      {"count 0", count(0), count(0)},
      {"count 0 and a block after it", count(0) + block(1), count(0) + block(1)},
      {"count 1, only a header byte", count(1) + "\x07", count(1) + "\x07"},
      {"count 1, a cell short", count(1) + block(1).substr(0, 109), count(1) + block(1).substr(0, 109)},
      {"count 2", count(2) + blocks(2), count(2) + blocks(2)},
      {"count 3, two held", count(3) + blocks(2), count(3) + blocks(2)},
      {"count 1 and bytes after it", count(1) + block(1) + Bytes(50, '\x01'), count(1) + block(1) + Bytes(50, '\x01')},
      {"the largest set", largest, largest},
      {"the largest set, a byte short", largest.substr(0, largest.size() - 1), largest.substr(0, largest.size() - 1)},
      {"the largest count, one board held", count(65535) + block(1), count(65535) + block(1)},
      {"bytes after the board past the largest file", trailing_past_any_file, trailing_past_any_file},
  };
  c.push_back({"a database of count 0", database_of(count(0)), count(0), true});
  c.push_back({"a database of two boards", database_of(count(2) + blocks(2)), count(2) + blocks(2), true});
  c.push_back({"a database larger than any", database_of(count(2) + blocks(2)) + Bytes(max_board_file_bytes, '\0'),
               "", true, true});
  return c;
}

// What the bytes of a board set file hold, read plainly: the count, then
// that many 110-byte blocks; a count of 0 is one blank board.
struct Model {
  ReadResult result = ReadResult::Read;
  Bytes blocks{};  // the boards' blocks, back to back
  bool counted_none = false;
  std::size_t boards() const { return blocks.size() / 110; }
};

inline Model model(std::string_view set, long room = max_file_boards) {
  if (set.size() < 2) return {.result = ReadResult::NoCount};
  const std::size_t n = static_cast<unsigned char>(set[0]) * 256u + static_cast<unsigned char>(set[1]);
  if (static_cast<long>(n == 0 ? 1 : n) > room) return {.result = ReadResult::NoMemory};
  if (n == 0) return {.result = ReadResult::Read, .blocks = Bytes(110, '\xFF'), .counted_none = true};
  if (set.size() < 2 + 110 * n) return {.result = ReadResult::Cut};
  return {.result = ReadResult::Read, .blocks = Bytes(set.substr(2, 110 * n))};
}

inline Model model(const Case& c) { return c.too_large ? Model{.result = ReadResult::TooLarge} : model(c.set); }

// The blocks of a set in memory, back to back, to compare with the model.
template <class Boards>
Bytes bytes_of(const Boards& boards) {
  return Bytes(reinterpret_cast<const char*>(boards.data()), boards.size() * 110);
}

}  // namespace board_set_cases
