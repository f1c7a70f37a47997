#include "files/board_set_read.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "files/board_set_file.h"
#include "files/pdb_import.h"
#include "files/safe_file.h"

static_assert(sizeof(Board) == board_block_bytes && sizeof(BoardBlock) == board_block_bytes,
              "a set in memory holds its blocks back to back, as the file does");

namespace {

// Where the reader's bytes come from: bytes in memory, or an open file.
class Source {
 public:
  virtual ~Source() = default;
  // Fills `to` with up to `size` bytes: fewer only at the end of the data
  // or on a failure, which error() then names.
  virtual std::size_t fill(char* to, std::size_t size) = 0;
  // The most bytes that are left to read, when known.
  virtual std::size_t at_most() const { return std::numeric_limits<std::size_t>::max(); }
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : left_(bytes) {}
  std::size_t fill(char* to, std::size_t size) override {
    const std::size_t n = std::min(size, left_.size());
    if (n > 0) std::memcpy(to, left_.data(), n);
    left_.remove_prefix(n);
    return n;
  }
  std::size_t at_most() const override { return left_.size(); }

 private:
  std::string_view left_;
};

class FileSource : public Source {
 public:
  explicit FileSource(safe_file::InputFile& file) : file_(file) {}
  std::size_t fill(char* to, std::size_t size) override {
    std::size_t got = 0;
    while (got < size && error_.empty()) {
      const std::ptrdiff_t n = file_.read(to + got, size - got, error_);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

 private:
  safe_file::InputFile& file_;
};

// Boards are read a run at a time, each run straight into the set's memory:
// a file cut short (or a count that lies) costs only what it holds, and a
// run stays in the cache between its fill and its read.
constexpr long run_boards = 2048;

// Where the boards go: into a set held whole, or a run at a time to a
// caller. `room(have, want)` is the memory for boards have .. have + want.
template <class Boards>
class Into {
 public:
  void start(std::size_t made) { read_.reserve(made); }
  char* room(std::size_t have, std::size_t want) {
    read_.resize(have + want);
    return reinterpret_cast<char*>(read_.data() + have);
  }
  void filled(std::size_t, std::size_t) {}
  void finish(Boards& boards) { boards = std::move(read_); }

 private:
  Boards read_;
};

template <>
class Into<BoardRuns> {
 public:
  explicit Into(BoardRuns& runs) : runs_(runs) {}
  void start(std::size_t made) {
    run_.resize(std::min<std::size_t>(made, run_boards) * board_block_bytes);
    runs_.start(made);
  }
  char* room(std::size_t, std::size_t) { return run_.data(); }
  void filled(std::size_t, std::size_t want) { runs_.take(run_.data(), want); }
  void finish(BoardRuns&) {}

 private:
  BoardRuns& runs_;
  std::vector<char> run_;
};

template <class Boards>
Into<Boards> into(Boards& boards) {
  if constexpr (std::is_same_v<Boards, BoardRuns>) return Into<BoardRuns>(boards);
  else return {};
}

template <class Boards>
BoardSetRead read_from(Source& in, Boards& boards, const ReadOptions& options) {
  BoardSetRead r;
  unsigned char count[board_count_bytes];
  const std::size_t got = in.fill(reinterpret_cast<char*>(count), board_count_bytes);
  Into<Boards> read = into(boards);
  if (got == 0 && options.empty_is_no_boards && in.error().empty()) {
    read.start(0);
    read.finish(boards);
    return r;
  }
  if (got < board_count_bytes) {
    r.result = ReadResult::NoCount;
    r.reason = in.error();
    return r;
  }
  const long n = count[0] * 256L + count[1];
  // A file that counts no boards still gives the editor a board to show.
  const long made = n == 0 ? 1 : n;
  if (made > options.room) {
    r.result = ReadResult::NoMemory;
    return r;
  }
  if (in.at_most() < static_cast<std::size_t>(n) * board_block_bytes) {
    r.result = ReadResult::Cut;
    return r;
  }
  try {
    // Room for every board up front, so that no board is copied twice;
    // pages that a cut file never fills are never touched.
    read.start(static_cast<std::size_t>(made));
    if (n == 0) {
      std::memset(read.room(0, 1), 0xFF, board_block_bytes);
      read.filled(0, 1);
      r.counted_none = true;
    }
    for (long have = 0; have < n;) {
      const long want = std::min(run_boards, n - have);
      const std::size_t size = static_cast<std::size_t>(want) * board_block_bytes;
      if (in.fill(read.room(static_cast<std::size_t>(have), static_cast<std::size_t>(want)), size) < size) {
        r.result = ReadResult::Cut;
        r.reason = in.error();
        return r;
      }
      read.filled(static_cast<std::size_t>(have), static_cast<std::size_t>(want));
      have += want;
    }
  } catch (const std::bad_alloc&) {
    r.result = ReadResult::NoMemory;
    return r;
  }
  read.finish(boards);
  return r;
}

// Reads a whole file of at most `limit` bytes; one more tells that it is
// larger. False with the reason in `error` when a read fails.
bool read_up_to(safe_file::InputFile& file, std::size_t limit, std::string& bytes, std::string& error) {
  bytes.clear();
  while (bytes.size() < limit) {
    const std::size_t at = bytes.size();
    bytes.resize(std::min(limit, at + 256 * 1024));
    const std::ptrdiff_t n = file.read(bytes.data() + at, bytes.size() - at, error);
    if (n < 0) return false;
    bytes.resize(at + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  return true;
}

}  // namespace

bool names_board_database(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".pdb";
}

std::string read_failure_text(const BoardSetRead& read) {
  if (!read.reason.empty()) return read.reason;
  switch (read.result) {
    case ReadResult::NoCount:
      return "too short to hold a board count, not a board set file";
    case ReadResult::Cut:
      return msg_bad_file;
    case ReadResult::NoMemory:
      return msg_board_alloc;
    case ReadResult::TooLarge:
      return "larger than " + std::to_string(max_board_file_bytes) + " bytes, too large for a board database";
    default:
      return "cannot read";
  }
}

template <class Boards>
BoardSetRead read_board_set(std::string_view bytes, Boards& boards, const ReadOptions& options) {
  MemorySource in(bytes);
  return read_from(in, boards, options);
}

template <class Boards>
BoardSetRead read_board_set_file(const std::string& path, Boards& boards, const ReadOptions& options) {
  BoardSetRead r;
  safe_file::InputFile file;
  if (!file.open(path, r.reason)) {
    r.result = ReadResult::Unreadable;
    return r;
  }
  const bool database = options.kind == FileKind::database ||
                        (options.kind == FileKind::by_name && names_board_database(path));
  if (!database) {
    FileSource in(file);
    return read_from(in, boards, options);
  }
  // A database is read whole: its board record may lie anywhere in it.
  std::string whole, record;
  try {
    if (!read_up_to(file, max_board_file_bytes + 1, whole, r.reason)) {
      r.result = ReadResult::Unreadable;
      return r;
    }
    if (whole.size() > max_board_file_bytes) {
      r.result = ReadResult::TooLarge;
      return r;
    }
    if (!pdb_board_record(whole, record, r.reason)) {
      r.result = ReadResult::NotDatabase;
      return r;
    }
  } catch (const std::bad_alloc&) {
    r.result = ReadResult::NoMemory;
    return r;
  }
  whole = std::string();
  return read_board_set(record, boards, options);
}

template BoardSetRead read_board_set(std::string_view, std::vector<Board>&, const ReadOptions&);
template BoardSetRead read_board_set(std::string_view, BoardBlocks&, const ReadOptions&);
template BoardSetRead read_board_set_file(const std::string&, std::vector<Board>&, const ReadOptions&);
template BoardSetRead read_board_set_file(const std::string&, BoardBlocks&, const ReadOptions&);
template BoardSetRead read_board_set(std::string_view, BoardRuns&, const ReadOptions&);
template BoardSetRead read_board_set_file(const std::string&, BoardRuns&, const ReadOptions&);
