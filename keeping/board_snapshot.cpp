#include "keeping/board_snapshot.h"

#include <ostream>
#include <streambuf>

#include "files/board_set_file.h"

namespace {

// Appends what the writer gives straight to the array: no copy of the whole
// set in between.
class ArrayBuffer : public std::streambuf {
 public:
  explicit ArrayBuffer(QByteArray& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) out_.append(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    out_.append(s, static_cast<qsizetype>(n));
    return n;
  }

 private:
  QByteArray& out_;
};

}  // namespace

QByteArray board_set_snapshot(const std::vector<Board>& boards) {
  QByteArray bytes;
  // The count and a block a board: one allocation.
  bytes.reserve(board_count_bytes + board_block_bytes * static_cast<qsizetype>(boards.size()));
  ArrayBuffer buffer(bytes);
  std::ostream out(&buffer);
  write_board_set(out, boards);
  return bytes;
}
