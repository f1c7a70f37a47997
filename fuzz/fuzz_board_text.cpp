// The readers of the version-control commands. The first byte chooses:
// even, the rest is a board set file whose boards must come back byte for
// byte through their text, in either form; odd, the rest is text whose
// boards, if read, must print as a text that reads to the same boards, and
// that reads the same whole or in pieces (their size from the first byte). Every input also goes
// to the database reader, whose record must be exactly a board set.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/board_blocks.h"
#include "files/board_set_read.h"
#include "files/board_text.h"
#include "files/pdb_import.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string why;
  BoardBlocks boards, back;

  if (data[0] % 2 == 0) {
    if (const BoardSetRead read = read_board_set(rest, boards); read.ok()) {
      // A count of 0 is one blank board, and its text gives the count back.
      if (read.counted_none) {
        FUZZ_CHECK(boards.size() == 1 && boards[0] == blank_block());
        boards.clear();
      }
      for (TextForm form : {TextForm::boards, TextForm::one_line}) {
        std::string text;
        append_board_set_text(boards, text, form);
        FUZZ_CHECK(parse_board_set_text(text, back, why));
        FUZZ_CHECK(board_set_bytes(back) == board_set_bytes(boards));
      }
      FUZZ_CHECK(rest.substr(0, board_set_size(boards.size())) == board_set_bytes(boards));
    }
  } else {
    // Read whole, or in pieces cut where the input's first byte says: the
    // same boards or the same reason.
    const bool read = parse_board_set_text(rest, boards, why);
    BoardTextReader pieces;
    const std::size_t cut = 1 + data[0] / 2;
    bool ok = true;
    for (std::size_t at = 0; ok && at < rest.size(); at += cut) ok = pieces.add_text(rest.substr(at, cut));
    ok = ok && pieces.finish();
    FUZZ_CHECK(ok == read);
    if (read) {
      FUZZ_CHECK(pieces.boards() == boards);
      std::string text;
      append_board_set_text(boards, text);
      FUZZ_CHECK(parse_board_set_text(text, back, why));
      FUZZ_CHECK(back == boards);
    } else {
      FUZZ_CHECK(why.rfind("line ", 0) == 0);
      FUZZ_CHECK(pieces.error() == why);
    }
  }

  std::string record;
  if (pdb_board_record(rest, record, why)) {
    FUZZ_CHECK(record.size() >= 2);
    const std::size_t count = static_cast<unsigned char>(record[0]) * 256u + static_cast<unsigned char>(record[1]);
    FUZZ_CHECK(record.size() == board_set_size(count));
  } else {
    FUZZ_CHECK(record.empty() && !why.empty());
  }
  return 0;
}
