#include "files/board_text.h"

#include <array>
#include <charconv>

#include "files/board_set_file.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr const char* board_word = "board";
constexpr const char* clip_word = "zelmor-board";  // the board clipboard's first word

void put_hex(std::string& out, std::uint8_t b) {
  out += hex_digits[b >> 4];
  out += hex_digits[b & 15];
}

// The words of a line, split at spaces and tabs; at most `max` are kept, and
// `more` tells whether the line held more.
struct Words {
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

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
  if (word.empty() || word.size() > 6) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value <= max;
}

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

std::string hex_text(std::uint8_t b) {
  std::string s;
  put_hex(s, b);
  return s;
}

}  // namespace

void append_board_text(const BoardBlock& block, std::size_t index, std::string& out) {
  out += board_word;
  out += ' ';
  out += std::to_string(index);
  out += "  flags ";
  put_hex(out, block[1]);
  out += "  reserved ";
  put_hex(out, block[0]);
  out += '\n';
  out += clip_word;
  out += ' ';
  put_hex(out, block[0]);
  out += ' ';
  put_hex(out, block[1]);
  out += '\n';
  for (int y = 0; y < board_rows; ++y) {
    const std::uint8_t* row = block.data() + 2 + board_columns * y;
    for (int x = 0; x < board_columns; ++x) {
      put_hex(out, row[x]);
      out += x + 1 < board_columns ? ' ' : '\n';
    }
  }
  out += '\n';
}

void append_board_set_text(const BoardBlocks& boards, std::string& out) {
  out += board_set_text_tag;
  out += ' ';
  out += std::to_string(boards.size());
  out += '\n';
  for (std::size_t i = 0; i < boards.size(); ++i) append_board_text(boards[i], i, out);
}

bool BoardTextReader::fail(const std::string& why) {
  error_ = "line " + std::to_string(line_) + ": " + why;
  return false;
}

bool BoardTextReader::add_line(std::string_view line) {
  if (!error_.empty()) return false;
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
      if (index == count_) return fail("more than the " + std::to_string(count_) + " boards that the first line counts");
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

bool BoardTextReader::finish() {
  if (!error_.empty()) return false;
  ++line_;
  if (expect_ == Expect::header) return fail(std::string("the text is empty: no \"") + board_set_text_tag + " COUNT\" line");
  if (expect_ != Expect::board_line) return fail("the text ends inside board " + std::to_string(boards_.size()));
  if (boards_.size() != count_)
    return fail("the text ends after " + std::to_string(boards_.size()) + " of the " + std::to_string(count_) +
                " boards that the first line counts");
  return true;
}

bool parse_board_set_text(std::string_view text, BoardBlocks& boards, std::string& why) {
  BoardTextReader reader;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!reader.add_line(line)) break;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  if (!reader.finish()) {
    why = reader.error();
    boards.clear();
    return false;
  }
  boards = std::move(reader.boards());
  return true;
}
