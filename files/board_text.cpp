/*
 * Writes board sets as line-oriented text and reads that text back in pieces of any size. A piece
 * passes through add_text, which deals with the byte-order mark, add_lines, which cuts it into
 * lines, and add_line, a state machine in which expect_ says what kind of line must come next.
 * block_ gathers one board, which joins boards_ once it is complete. The first failure sets error_
 * and ends the reading. finish() must follow the last piece, since only it reads a last line
 * without a line end and notices a text that stops too early.
 */
#include "files/board_text.h"

#include <array>
#include <iterator>
#include <utility>
#include <charconv>
#include <cstring>

#include "files/board_set_file.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr const char* board_word = "board";
constexpr const char* clip_word = "zelmor-board";  // the board clipboard's first word
constexpr const char* flags_word = "flags";        // the first word of a board in the one-line form
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr const char* zero_count_comment =
    "# A count of 0: the editor opens this file as one blank board (flags FF, reserved FF, every cell FF).\n";

void put_hex(std::string& out, std::uint8_t b) {
  out += hex_digits[b >> 4];
  out += hex_digits[b & 15];
}

// The words of a line, split at spaces and tabs; at most `max` are kept, and
// `more` tells whether the line held more.
struct Words {
  // The longest line split here, a row, has 9 words; the spare places let an error give the exact
  // number for a row slightly too long. The views point into the line and last only as long as it
  // does.
  std::array<std::string_view, 12> word;
  std::size_t count = 0;
  bool more = false;
};

Words split(std::string_view line) {
  Words w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (w.count == w.word.size()) {
      w.more = true;
      break;
    }
    w.word[w.count++] = line.substr(i, j - i);
    i = j;
  }
  return w;
}

// The value of each hex digit, -1 for every other character: a table, since
// reading a large text is mostly this.
constexpr std::array<signed char, 256> hex_values = [] {
  std::array<signed char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                     : -1);
  return t;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
int hex_value(char c) { return hex_values[static_cast<unsigned char>(c)]; }

// A byte written as exactly two hex digits.
bool parse_byte(std::string_view word, std::uint8_t& value) {
  if (word.size() != 2) return false;
  const int hi = hex_value(word[0]), lo = hex_value(word[1]);
  if (hi < 0 || lo < 0) return false;
  value = static_cast<std::uint8_t>(hi * 16 + lo);
  return true;
}

// A plain decimal number of at most `max`.
bool parse_number(std::string_view word, std::size_t max, std::size_t& value) {
  // At most six characters, all digits, fit a size_t of 32 bits or more, so the result of
  // from_chars needs no check. Leading zeros are taken within the six: "000012" is 12.
  if (word.empty() || word.size() > 6) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value <= max;
}

// Compares without regard to ASCII case. Only `a` is folded, so `b` must be given in lower case,
// as the words in this format are.
bool same_word(std::string_view a, const char* b) {
  const std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != bv[i]) return false;
  }
  return true;
}

// A row exactly as the writer puts it: 9 bytes of two hex digits each with
// one space between them. False for anything else, which the general road
// then reads or names.
bool parse_plain_row(std::string_view line, std::uint8_t* row) {
  if (line.size() != 3 * board_columns - 1) return false;
  // A bad digit or separator counts as -1, which has every bit set, so the OR of them all is
  // negative if a single one was wrong, and one test after the loop covers the row.
  int bad = 0;
  for (int x = 0; x < board_columns; ++x) {
    const char* at = line.data() + 3 * x;
    const int hi = hex_value(at[0]), lo = hex_value(at[1]);
    bad |= hi | lo | (x + 1 < board_columns && at[2] != ' ' ? -1 : 0);
    // Written before the row is known to be good. After a refusal the general road writes all 9
    // cells again or fails, and a comment line leaves the same row still to be read, so the junk
    // never reaches boards_.
    row[x] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return bad >= 0;
}

std::string hex_text(std::uint8_t b) {
  std::string s;
  put_hex(s, b);
  return s;
}

}  // namespace

// The text of a whole set runs to some 24 MB: each board is put together in
// a small buffer and appended at once, which keeps text at about the cost of
// a durable copy of the file.
void append_board_text(const BoardBlock& block, std::size_t index, std::string& out) {
  char buf[512];
  char* p = buf;
  auto put = [&](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  auto hex = [&](std::uint8_t v) {
    p[0] = hex_digits[v >> 4];
    p[1] = hex_digits[v & 15];
    p += 2;
  };
  put("board ");
  p = std::to_chars(p, buf + sizeof buf, index).ptr;
  put("  flags ");
  hex(block[1]);
  put("  reserved ");
  hex(block[0]);
  put("\nzelmor-board ");
  hex(block[0]);
  *p++ = ' ';
  hex(block[1]);
  *p++ = '\n';
  // The cells follow the reserved byte and the flags, row by row, so cell (y, x) is byte 2 + 9 * y
  // + x: row 3, column 4 is byte 33.
  const std::uint8_t* cell = block.data() + 2;
  for (int y = 0; y < board_rows; ++y)
    for (int x = 0; x < board_columns; ++x) {
      hex(*cell++);
      *p++ = x + 1 < board_columns ? ' ' : '\n';
    }
  *p++ = '\n';
  out.append(buf, static_cast<std::size_t>(p - buf));
}

void append_board_line(const BoardBlock& block, std::string& out) {
  // Nothing checks the room here either: 21 characters of head, 12 rows of 28 (an extra space sets
  // each row apart) and the line end make 358.
  char buf[512];
  char* p = buf;
  auto put = [&](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  auto hex = [&](std::uint8_t v) {
    p[0] = hex_digits[v >> 4];
    p[1] = hex_digits[v & 15];
    p += 2;
  };
  put("flags ");
  hex(block[1]);
  put("  reserved ");
  hex(block[0]);
  const std::uint8_t* cell = block.data() + 2;
  for (int y = 0; y < board_rows; ++y) {
    *p++ = ' ';
    for (int x = 0; x < board_columns; ++x) {
      *p++ = ' ';
      hex(*cell++);
    }
  }
  *p++ = '\n';
  out.append(buf, static_cast<std::size_t>(p - buf));
}

void append_board_set_header(std::size_t count, std::string& out) {
  out += board_set_text_tag;
  out += ' ';
  out += std::to_string(count);
  out += '\n';
  if (count == 0) out += zero_count_comment;
}

void append_board_set_text(const BoardBlocks& boards, std::string& out, TextForm form) {
  append_board_set_header(boards.size(), out);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    if (form == TextForm::one_line) append_board_line(boards[i], out);
    else append_board_text(boards[i], i, out);
  }
}

// Returns false so that callers can return its result directly. With error_ set, add_line and
// finish refuse and add_lines stops, so the first error is the one that stays.
bool BoardTextReader::fail(const std::string& why) {
  error_ = "line " + std::to_string(line_) + ": " + why;
  return false;
}

bool BoardTextReader::add_line(std::string_view line) {
  if (!error_.empty()) return false;
  // Blank lines and comments count too, so that an error names the line as a text editor numbers
  // it.
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Rows as the writer puts them take the short road, past the splitting.
  if (expect_ == Expect::row && parse_plain_row(line, block_.data() + 2 + board_columns * row_)) {
    if (++row_ == board_rows) {
      boards_.push_back(block_);
      expect_ = Expect::board_line;
    }
    return true;
  }
  const Words w = split(line);
  if (w.count == 0 || w.word[0].front() == '#') return true;

  switch (expect_) {
    case Expect::header:
      if (w.count != 2 || w.more || !same_word(w.word[0], board_set_text_tag))
        return fail(std::string("expected \"") + board_set_text_tag + " COUNT\" to begin the text");
      if (!parse_number(w.word[1], max_file_boards, count_))
        return fail("the board count must be a number from 0 to " + std::to_string(max_file_boards));
      boards_.reserve(count_);
      expect_ = Expect::board_line;
      return true;

    case Expect::board_line: {
      const std::size_t index = boards_.size();
      // Tested before the line's form, so that both forms are held to the count. After a count of
      // 0, any line but a blank one or a comment fails here.
      if (index == count_) return fail("more than the " + std::to_string(count_) + " boards that the first line counts");
      // The one-line form passes by the clip_line and row states and leaves expect_ as it is,
      // which lets the two forms mix from board to board.
      if (same_word(w.word[0], flags_word)) return add_one_line_board(line);
      std::size_t number = 0;
      if (w.count != 6 || w.more || !same_word(w.word[0], board_word) || !same_word(w.word[2], "flags") ||
          !same_word(w.word[4], "reserved"))
        return fail("expected \"board " + std::to_string(index) + "  flags XX  reserved XX\"");
      if (!parse_number(w.word[1], max_file_boards, number) || number != index)
        return fail("expected board " + std::to_string(index) + " here, the boards are numbered from 0 in order");
      if (!parse_byte(w.word[3], block_[1])) return fail("the flags must be two hex digits");
      if (!parse_byte(w.word[5], block_[0])) return fail("the reserved byte must be two hex digits");
      expect_ = Expect::clip_line;
      return true;
    }

    case Expect::clip_line: {
      std::uint8_t reserved = 0, flags = 0;
      if (w.count != 3 || w.more || !same_word(w.word[0], clip_word) || !parse_byte(w.word[1], reserved) ||
          !parse_byte(w.word[2], flags))
        return fail(std::string("expected \"") + clip_word + " RR FF\" (the reserved byte and the flags in hex)");
      if (reserved != block_[0] || flags != block_[1])
        return fail(std::string(clip_word) + " " + hex_text(reserved) + " " + hex_text(flags) +
                    " disagrees with the board line's reserved " + hex_text(block_[0]) + " and flags " +
                    hex_text(block_[1]));
      expect_ = Expect::row;
      row_ = 0;
      return true;
    }

    case Expect::row:
      if (w.count != board_columns || w.more)
        return fail("row " + std::to_string(row_) + " of board " + std::to_string(boards_.size()) +
                    " must hold 9 cells, not " + (w.more ? std::string("more") : std::to_string(w.count)));
      for (int x = 0; x < board_columns; ++x)
        if (!parse_byte(w.word[static_cast<std::size_t>(x)], block_[static_cast<std::size_t>(2 + board_columns * row_ + x)]))
          return fail("cell " + std::to_string(row_) + "," + std::to_string(x) + " of board " +
                      std::to_string(boards_.size()) + " must be two hex digits, not \"" +
                      std::string(w.word[static_cast<std::size_t>(x)]) + "\"");
      if (++row_ == board_rows) {
        boards_.push_back(block_);
        expect_ = Expect::board_line;
      }
      return true;
  }
  return true;
}

// A board in the one-line form: "flags XX  reserved XX" and its 108 cells.
bool BoardTextReader::add_one_line_board(std::string_view line) {
  const std::size_t index = boards_.size();
  // The line is split afresh, since Words keeps only 12 words and a whole board has 4 + 108 = 112.
  std::string_view words[4 + board_cells];
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (count == std::size(words)) return fail("board " + std::to_string(index) + " holds more than 108 cells");
    words[count++] = line.substr(i, j - i);
    i = j;
  }
  if (count < 4 || !same_word(words[2], "reserved"))
    return fail("expected \"flags XX  reserved XX\" and the 108 cells of board " + std::to_string(index));
  if (!parse_byte(words[1], block_[1])) return fail("the flags must be two hex digits");
  if (!parse_byte(words[3], block_[0])) return fail("the reserved byte must be two hex digits");
  if (count != std::size(words))
    return fail("board " + std::to_string(index) + " must hold 108 cells, not " + std::to_string(count - 4));
  // k counts through the whole board, so the message works out row k / 9 and column k % 9: k = 31
  // is cell 3,4.
  for (int k = 0; k < board_cells; ++k)
    if (!parse_byte(words[4 + k], block_[static_cast<std::size_t>(2 + k)]))
      return fail("cell " + std::to_string(k / board_columns) + "," + std::to_string(k % board_columns) + " of board " +
                  std::to_string(index) + " must be two hex digits, not \"" + std::string(words[4 + k]) + "\"");
  boards_.push_back(block_);
  return true;
}

bool BoardTextReader::add_text(std::string_view piece) {
  // A byte-order mark is skipped when it is the text's first three bytes,
  // which may come in more than one piece; bytes that only began like one
  // are text.
  while (mark_ >= 0 && !piece.empty()) {
    if (piece[0] != byte_order_mark[static_cast<std::size_t>(mark_)]) {
      // The bytes that matched are already gone, perhaps with an earlier piece, so they are
      // replayed from the constant: when 'z' follows EF BB, those two bytes go in as text ahead of
      // the 'z'. With mark_ at 0 there is nothing to replay.
      const std::string_view begun = byte_order_mark.substr(0, static_cast<std::size_t>(mark_));
      mark_ = -1;
      add_lines(begun);
      break;
    }
    piece.remove_prefix(1);
    if (++mark_ == static_cast<int>(byte_order_mark.size())) mark_ = -1;
  }
  return add_lines(piece);
}

bool BoardTextReader::add_lines(std::string_view piece) {
  while (!piece.empty() && error_.empty()) {
    const std::size_t end = piece.find('\n');
    const bool complete = end != std::string_view::npos;
    const std::string_view part = piece.substr(0, end);
    piece.remove_prefix(complete ? end + 1 : piece.size());
    // A line that fits whole is read as it stands; a longer one, or one
    // that runs on into the next piece, is held with each run of spaces and
    // tabs made one, which reads the same.
    if (!holding_ && complete && part.size() <= longest_line) {
      add_line(part);
      continue;
    }
    // Stays set until the line ends, even while held_ is empty, so that the next piece carries
    // this line on instead of being taken for a new one.
    holding_ = true;
    for (std::size_t i = 0; i < part.size() && !in_comment_; ++i) {
      const char c = part[i];
      const bool nothing_yet = held_.empty();
      if (c == ' ' || c == '\t') {
        if (!nothing_yet && held_.back() != ' ') held_ += ' ';
      } else if (c == '#' && nothing_yet) {
        in_comment_ = true;
      } else {
        held_ += c;
        if (held_.size() > longest_line) {
          // add_line, which counts the lines, will not see this one, so it is counted here for the
          // message.
          ++line_;
          return fail("longer than any line of a board set text (" + std::to_string(longest_line) +
                      " characters, each run of spaces and tabs counted as one)");
        }
      }
    }
    if (!complete) break;
    if (in_comment_) ++line_;
    else add_line(held_);
    held_.clear();
    holding_ = in_comment_ = false;
  }
  return error_.empty();
}

bool BoardTextReader::finish() {
  if (!error_.empty()) return false;
  // A text can end while one or two bytes that began like a mark are still kept back; they are
  // text after all. Setting mark_ to -1 makes sure they go in only once.
  if (mark_ > 0) add_lines(byte_order_mark.substr(0, static_cast<std::size_t>(std::exchange(mark_, -1))));
  if (!error_.empty()) return false;
  // The last line may lack its '\n', so it is read only now, when nothing more can follow.
  if (holding_) {
    if (in_comment_) ++line_;
    else if (!add_line(held_)) return false;
    held_.clear();
    holding_ = in_comment_ = false;
  }
  // A text that ends too early is reported at the line after its last, where more was due.
  ++line_;
  if (expect_ == Expect::header) return fail(std::string("the text is empty: no \"") + board_set_text_tag + " COUNT\" line");
  // In the clip_line and row states a board is begun but not yet in boards_, so the size of
  // boards_ is that board's number.
  if (expect_ != Expect::board_line) return fail("the text ends inside board " + std::to_string(boards_.size()));
  if (boards_.size() != count_)
    return fail("the text ends after " + std::to_string(boards_.size()) + " of the " + std::to_string(count_) +
                " boards that the first line counts");
  return true;
}

// On failure `boards` is emptied, not left as it was; on success `why` is not touched.
bool parse_board_set_text(std::string_view text, BoardBlocks& boards, std::string& why) {
  BoardTextReader reader;
  if (!reader.add_text(text) || !reader.finish()) {
    why = reader.error();
    boards.clear();
    return false;
  }
  boards = std::move(reader.boards());
  return true;
}
