#include "tools/tool_streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <sstream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/pdb_import.h"

namespace tool_files {

using safe_file::InputFile;
using safe_file::OutputFile;

namespace {

// Small, so that the reader's and the writer's large blocks bypass it.
constexpr std::size_t input_buffer_size = 16 * 1024;
constexpr std::size_t output_buffer_size = 64 * 1024;

}  // namespace

// ---- InputFileBuf

InputFileBuf::InputFileBuf(InputFile& file, std::size_t limit)
    : file_(file), left_(limit), buffer_(input_buffer_size) {}

std::ptrdiff_t InputFileBuf::fetch(char* to, std::size_t size) {
  size = std::min(size, left_);
  if (size == 0 || !error_.empty()) return 0;
  const std::ptrdiff_t n = file_.read(to, size, error_);
  if (n > 0) left_ -= static_cast<std::size_t>(n);
  return n;
}

InputFileBuf::int_type InputFileBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const std::ptrdiff_t n = fetch(buffer_.data(), buffer_.size());
  if (n <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
  return traits_type::to_int_type(*gptr());
}

std::streamsize InputFileBuf::xsgetn(char_type* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    const std::streamsize held = egptr() - gptr();
    if (held > 0) {
      const std::streamsize k = std::min(held, n - done);
      std::memcpy(s + done, gptr(), static_cast<std::size_t>(k));
      gbump(static_cast<int>(k));
      done += k;
    } else if (static_cast<std::size_t>(n - done) >= buffer_.size()) {
      const std::ptrdiff_t got = fetch(s + done, static_cast<std::size_t>(n - done));
      if (got <= 0) break;
      done += got;
    } else if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
      break;
    }
  }
  return done;
}

// ---- OutputFileBuf

OutputFileBuf::OutputFileBuf(OutputFile& file) : file_(file), buffer_(output_buffer_size) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputFileBuf::drain() {
  if (!error_.empty()) return false;
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return n == 0 || file_.write(buffer_.data(), n, error_);
}

OutputFileBuf::int_type OutputFileBuf::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputFileBuf::xsputn(const char_type* s, std::streamsize n) {
  if (n <= 0) return 0;  // nothing to copy, and `s` may be null (an empty set's blocks)
  if (n <= epptr() - pptr()) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  if (!drain()) return 0;
  if (static_cast<std::size_t>(n) >= buffer_.size())
    return file_.write(s, static_cast<std::size_t>(n), error_) ? n : 0;
  std::memcpy(pptr(), s, static_cast<std::size_t>(n));
  pbump(static_cast<int>(n));
  return n;
}

int OutputFileBuf::sync() { return drain() ? 0 : -1; }

// ---- Loading and saving

bool read_file_start(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
  bytes.clear();
  InputFile file;
  if (!file.open(path, error)) return false;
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

bool is_pdb_path(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".pdb";
}

namespace {

bool read_pdb_record(const std::string& path, std::string& record, std::string& error) {
  std::string bytes;
  if (!read_file_start(path, max_board_file_bytes + 1, bytes, error)) return false;
  if (bytes.size() > max_board_file_bytes) {
    error = "larger than " + std::to_string(max_board_file_bytes) + " bytes, too large for a board database";
    return false;
  }
  return pdb_board_record(bytes, record, error);
}

}  // namespace

namespace {

// Reads up to `size` bytes, as many as the file holds; the number read, or
// -1 on a failure.
std::ptrdiff_t read_up_to(InputFile& file, char* to, std::size_t size, std::string& error) {
  std::size_t got = 0;
  while (got < size) {
    const std::ptrdiff_t n = file.read(to + got, size - got, error);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace

bool load_board_blocks(const std::string& path, BoardBlocks& boards, std::string& error) {
  BlocksLoad how;
  return load_board_blocks(path, boards, error, how);
}

bool load_board_blocks(const std::string& path, BoardBlocks& boards, std::string& error, BlocksLoad& how) {
  boards.clear();
  how.counted_none = false;
  if (path == "/dev/null") return true;
  if (path == "-") {
    binary_stdin();
    std::string bytes(max_board_set_bytes, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, stdin);
      if (n == 0) break;
      got += n;
    }
    if (std::ferror(stdin)) {
      error = "cannot read";
      return false;
    }
    if (got == 0 && how.empty_file_is_empty_set) return true;
    return parse_board_set_bytes(std::string_view(bytes.data(), got), boards, error, &how.counted_none);
  }
  if (is_pdb_path(path)) {
    std::string bytes;
    return read_pdb_record(path, bytes, error) && parse_board_set_bytes(bytes, boards, error, &how.counted_none);
  }
  // The blocks go straight from the file into the set's memory; bytes after
  // the last block are not read.
  InputFile file;
  if (!file.open(path, error)) return false;
  unsigned char count[2];
  const std::ptrdiff_t got = read_up_to(file, reinterpret_cast<char*>(count), 2, error);
  if (got < 0) return false;
  if (got == 0 && how.empty_file_is_empty_set) return true;
  if (got < 2) return parse_board_set_bytes(std::string_view(reinterpret_cast<char*>(count), static_cast<std::size_t>(got)), boards, error);
  boards.resize(count[0] * 256u + count[1]);
  if (boards.empty()) {
    boards.push_back(blank_block());
    how.counted_none = true;
    return true;
  }
  const std::size_t size = boards.size() * sizeof(BoardBlock);
  const std::ptrdiff_t blocks = read_up_to(file, reinterpret_cast<char*>(boards.data()), size, error);
  if (blocks < 0 || static_cast<std::size_t>(blocks) < size) {
    if (blocks >= 0) error = msg_bad_file;
    boards.clear();
    return false;
  }
  return true;
}

void binary_stdin() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

void binary_stdout() {
#ifdef _WIN32
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool load_board_set_file(const std::string& path, std::vector<Board>& boards, std::string& error) {
  std::string record;
  if (is_pdb_path(path) && !read_pdb_record(path, record, error)) return false;
  std::istringstream record_in(record);
  InputFile file;
  if (!is_pdb_path(path) && !file.open(path, error)) return false;
  InputFileBuf buf(file, max_board_set_bytes);
  std::istream file_in(&buf);
  std::istream& in = is_pdb_path(path) ? static_cast<std::istream&>(record_in) : file_in;
  const ReadResult result = read_board_set(in, boards);
  // A read that failed is the reason, whatever the reader made of the bytes
  // it had.
  if (!buf.error().empty()) error = buf.error();
  else if (result == ReadResult::Cut) error = msg_bad_file;
  else if (result == ReadResult::NoMemory) error = msg_board_alloc;
  else if (result == ReadResult::NoCount) error = "too short to hold a board count, not a board set file";
  else return true;
  boards.clear();
  return false;
}

bool save_file(const std::string& path, const std::function<bool(std::ostream&)>& write, const std::string& refused,
               std::string& error) {
  // The buffer is had before the file is made.
  OutputFile file;
  OutputFileBuf buf(file);
  std::ostream out(&buf);
  if (!file.create(path, error)) return false;
  const bool wrote = write(out) && out.flush();
  if (!wrote || !buf.error().empty()) {
    error = !buf.error().empty() ? buf.error() : wrote ? "cannot write" : refused;
    file.discard();
    return false;
  }
  return file.commit(error);
}

int run_guarded(const std::function<int()>& body) {
  std::set_terminate([] {
    std::fputs("zelm-tool: out of memory\n", stderr);
    std::_Exit(1);
  });
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::fputs("zelm-tool: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelm-tool: %s\n", e.what());
  }
  return 1;
}

}  // namespace tool_files
