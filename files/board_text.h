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
// so a board copied out of the text pastes into the editor.
//
// The one-line form, for version control's line diffs, puts each board on
// one line without its number, so that a board inserted or removed changes
// that board's line alone:
//
//   zelmor-boards 2
//   flags 80  reserved FF  FF FF FF FF FF FF FF FF FF  FF FF ...  (12 rows)
//   flags ...
//
// Reading takes both forms, even mixed. It accepts hex digits in either
// case, any run of spaces and tabs between words, line ends "\n" or "\r\n",
// a UTF-8 byte-order mark before the first line, and skips blank lines and
// lines that start with '#'. The board numbers must run 0, 1, 2, ... and
// agree with the count, and the "board" and "zelmor-board" lines of a board
// must agree on its two bytes. A count of 0 is the file of that count, which
// the editor opens as one blank board; the text says so in a comment.
#include <cstddef>
#include <string>
#include <string_view>

#include "files/board_blocks.h"

inline constexpr const char* board_set_text_tag = "zelmor-boards";

enum class TextForm {
  boards,    // per board its numbered line and its clipboard form
  one_line,  // per board one line, without its number
};

// Appends the text's first line, "zelmor-boards COUNT"; for a count of 0
// also the comment that says what the editor makes of such a file.
void append_board_set_header(std::size_t count, std::string& out);
// Appends the text of one board in the first form (its "board" line, its
// clipboard form and the blank line after it).
void append_board_text(const BoardBlock& block, std::size_t index, std::string& out);
// Appends one board in the one-line form.
void append_board_line(const BoardBlock& block, std::string& out);
// Appends the whole text of `boards`.
void append_board_set_text(const BoardBlocks& boards, std::string& out, TextForm form = TextForm::boards);

// Reads the text in pieces of any size, so that a large text need not be
// held whole: no more than one line is held, and a line only as long as the
// longest line a text can have once each run of spaces and tabs is counted
// as one; a longer line is refused as soon as it is seen, with its number.
// Comment lines are skipped as they pass, however long.
class BoardTextReader {
 public:
  // The next piece of the text. False once a line cannot be read; error()
  // then names the line and the reason.
  bool add_text(std::string_view piece);
  // After the last piece: false when the text ended before the last board.
  bool finish();
  const std::string& error() const { return error_; }
  BoardBlocks& boards() { return boards_; }

  // The longest line held, its runs of spaces and tabs counted as one.
  static constexpr std::size_t longest_line = 512;

 private:
  bool add_lines(std::string_view piece);
  bool add_line(std::string_view line);
  bool add_one_line_board(std::string_view line);
  bool fail(const std::string& why);
  enum class Expect { header, board_line, clip_line, row };
  Expect expect_ = Expect::header;
  std::size_t line_ = 0;
  std::size_t count_ = 0;
  int row_ = 0;
  BoardBlock block_{};
  BoardBlocks boards_;
  std::string error_;
  // The line that runs on into the next piece, its spacing made single,
  // and whether it is a comment being skipped.
  std::string held_;
  bool holding_ = false, in_comment_ = false;
  int mark_ = 0;  // bytes of a byte-order mark seen at the start; -1 once past it
};

// The boards of a whole text; false with the reason in `why`.
bool parse_board_set_text(std::string_view text, BoardBlocks& boards, std::string& why);
