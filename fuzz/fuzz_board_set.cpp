// Any bytes as a board set file: the chain stays whole, the reader's result
// and messages follow the file's length, and what is read saves and reloads
// to the same bytes.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "fuzz_check.h"
#include "document/document.h"

namespace {

// More boards than any input can hold: a walk this long has met a cycle.
constexpr int walk_limit = 1 << 17;

// Walks the chain, checking both links of every board; returns its length.
int check_chain() {
  const Board* first = first_board();
  if (!current_board) {
    FUZZ_CHECK(first == nullptr);
    FUZZ_CHECK(board_index(nullptr) == 0);
    return 0;
  }
  FUZZ_CHECK(first != nullptr);
  FUZZ_CHECK(first->prev == nullptr);
  int count = 0;
  bool current_seen = false;
  for (const Board* b = first; b; b = b->next) {
    FUZZ_CHECK(++count < walk_limit);
    if (b->next) FUZZ_CHECK(b->next->prev == b);
    if (b->prev) FUZZ_CHECK(b->prev->next == b);
    if (b == current_board) current_seen = true;
  }
  FUZZ_CHECK(current_seen);
  FUZZ_CHECK(board_index(nullptr) == count);
  return count;
}

std::string saved_bytes() {
  std::ostringstream out;
  FUZZ_CHECK(write_board_set(out));
  return out.str();
}

bool is_blank(const Board& b) {
  if (b.bonus_flags != 0xFF || b.reserved != 0xFF) return false;
  for (std::uint8_t c : b.rows)
    if (c != 0xFF) return false;
  return true;
}

// The document before each read: two marked boards, the first current, a
// file and unsaved changes, so that a read that must change nothing can be
// told from one that does.
void open_known_document() {
  free_boards();
  reset_document();
  append_board();
  current_board->reserved = 0x5A;
  append_board();
  current_board->bonus_flags = 0x33;
  current_board = current_board->prev;
  current_file = "/boards/before.zbd";
  mark_modified();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ScriptedBackend& shown = quiet_platform();
  open_known_document();
  const Board* before_current = current_board;
  const std::string before_bytes = saved_bytes();

  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  const int result = read_board_set(in);
  const int count = check_chain();

  if (size < 2) {
    // No count: nothing changes and nothing is said.
    FUZZ_CHECK(result == 0);
    FUZZ_CHECK(shown.errors.empty());
    FUZZ_CHECK(current_board == before_current);
    FUZZ_CHECK(saved_bytes() == before_bytes);
    FUZZ_CHECK(current_file == "/boards/before.zbd" && modified == 1);
  } else {
    const std::size_t n = data[0] * 256u + data[1];
    const std::size_t file_size = 2 + board_block_size * n;
    if (size >= file_size) {
      FUZZ_CHECK(result == 1);
      FUZZ_CHECK(shown.errors.empty());
      FUZZ_CHECK(current_board->next == nullptr);
      // The reader leaves naming the document to its caller.
      FUZZ_CHECK(current_file == "/boards/before.zbd" && modified == 1);
      if (n == 0) {
        FUZZ_CHECK(count == 1 && is_blank(*current_board));
      } else {
        // Every board as the file holds it; bytes after the last block ignored.
        FUZZ_CHECK(count == static_cast<int>(n));
        FUZZ_CHECK(saved_bytes() == input.substr(0, file_size));
      }
    } else {
      FUZZ_CHECK(result == 0);
      FUZZ_CHECK(shown.errors.size() == 1 && shown.errors[0] == msg_bad_file);
      FUZZ_CHECK(count == 1 && is_blank(*current_board));
      FUZZ_CHECK(current_file.empty() && modified == 0);
    }
  }

  // Whatever was loaded saves and reloads to the same boards.
  const std::string saved = saved_bytes();
  FUZZ_CHECK(saved.size() == 2 + board_block_size * static_cast<std::size_t>(count));
  std::istringstream again(saved);
  FUZZ_CHECK(read_board_set(again) == 1);
  FUZZ_CHECK(check_chain() == count);
  FUZZ_CHECK(saved_bytes() == saved);

  free_boards();
  return 0;
}
