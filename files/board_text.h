#pragma once
// The text form of a board set: line-oriented, stable, and made for version
// control, diffs and scripts.
//
//   zelmor-boards 2
//   board 0  flags 80  reserved FF
//   zelmor-board FF 80
//   FF FF FF FF FF FF FF FF FF          (12 rows of 9 cells, top row first)
//   ...
//                                       (a blank line after each board)
//   board 1  flags ...
//
// The two lines from "zelmor-board" on are the board clipboard's text form,
// so a board copied out of the text pastes into the editor. Reading accepts
// hex digits in either case, any run of spaces and tabs between words, line
// ends "\n" or "\r\n", and skips blank lines and lines that start with '#'.
// The board numbers must run 0, 1, 2, ... and agree with the count, and the
// "board" and "zelmor-board" lines of a board must agree on its two bytes.
#include <cstddef>
#include <string>
#include <string_view>

#include "files/board_blocks.h"

inline constexpr const char* board_set_text_tag = "zelmor-boards";

// Appends the text form of `boards` to `out`.
void append_board_set_text(const BoardBlocks& boards, std::string& out);
// Appends the text of one board (its "board" line, its clipboard form and
// the blank line after it).
void append_board_text(const BoardBlock& block, std::size_t index, std::string& out);

// Reads the text form one line at a time, so that a large text need not be
// held whole.
class BoardTextReader {
 public:
  // One line without its line feed (a trailing '\r' is dropped). False once a
  // line cannot be read; error() then names the line and the reason.
  bool add_line(std::string_view line);
  // After the last line: false when the text ended before the last board.
  bool finish();
  const std::string& error() const { return error_; }
  BoardBlocks& boards() { return boards_; }

 private:
  bool fail(const std::string& why);
  enum class Expect { header, board_line, clip_line, row };
  Expect expect_ = Expect::header;
  std::size_t line_ = 0;
  std::size_t count_ = 0;
  int row_ = 0;
  BoardBlock block_{};
  BoardBlocks boards_;
  std::string error_;
};

// The boards of a whole text; false with the reason in `why`.
bool parse_board_set_text(std::string_view text, BoardBlocks& boards, std::string& why);
