// Any bytes through the one reader of board sets, into the editor's set and
// into the tools' plain blocks alike: the result follows the bytes' length
// as a plain model of the file says, a refused file leaves the boards it
// was given as they were, and what is read saves and reloads to the same
// bytes.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "fuzz_check.h"

namespace {

std::string saved_bytes(const std::vector<Board>& boards) {
  std::ostringstream out;
  FUZZ_CHECK(write_board_set(out, boards));
  return out.str();
}

bool is_blank(const Board& b) {
  if (b.bonus_flags != 0xFF || b.reserved != 0xFF) return false;
  for (std::uint8_t c : b.rows)
    if (c != 0xFF) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two marked boards before each read, so that a read that must change
  // nothing can be told from one that does.
  std::vector<Board> boards(2, BoardSet().make_board());
  boards[0].reserved = 0x5A;
  boards[1].bonus_flags = 0x33;
  const std::string before_bytes = saved_bytes(boards);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const BoardSetRead read = read_board_set(input, boards);
  // The tools' blocks read the same.
  BoardBlocks blocks;
  const BoardSetRead read_blocks = read_board_set(input, blocks);
  FUZZ_CHECK(read_blocks.result == read.result && read_blocks.counted_none == read.counted_none);
  FUZZ_CHECK(read.reason.empty());

  if (size < 2) {
    FUZZ_CHECK(read.result == ReadResult::NoCount);
    FUZZ_CHECK(saved_bytes(boards) == before_bytes);
  } else {
    const std::size_t n = data[0] * 256u + data[1];
    const std::size_t file_size = 2 + board_block_bytes * n;
    if (size >= file_size) {
      FUZZ_CHECK(read.result == ReadResult::Read);
      FUZZ_CHECK(read.counted_none == (n == 0));
      if (n == 0) {
        FUZZ_CHECK(boards.size() == 1 && is_blank(boards[0]));
      } else {
        // Every board as the file holds it; bytes after the last block ignored.
        FUZZ_CHECK(boards.size() == n);
        FUZZ_CHECK(saved_bytes(boards) == input.substr(0, file_size));
      }
      FUZZ_CHECK(blocks.size() == boards.size() &&
                 std::memcmp(blocks.data(), boards.data(), board_block_bytes * boards.size()) == 0);
    } else {
      FUZZ_CHECK(read.result == ReadResult::Cut);
      FUZZ_CHECK(saved_bytes(boards) == before_bytes);
    }
  }

  // Room for fewer boards than the file counts refuses it and changes nothing.
  if (read.ok() && boards.size() > 1) {
    std::vector<Board> small(1, BoardSet().make_board());
    FUZZ_CHECK(read_board_set(input, small, {.room = static_cast<long>(boards.size()) - 1}).result ==
               ReadResult::NoMemory);
    FUZZ_CHECK(small.size() == 1 && is_blank(small[0]));
  }

  // Whatever was loaded saves and reloads to the same boards.
  const std::string saved = saved_bytes(boards);
  FUZZ_CHECK(saved.size() == 2 + board_block_bytes * boards.size());
  std::vector<Board> reloaded;
  FUZZ_CHECK(read_board_set(saved, reloaded).ok());
  FUZZ_CHECK(reloaded == boards || (boards.empty() && reloaded.size() == 1));
  return 0;
}
