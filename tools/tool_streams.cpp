/*
 * Loads board sets from a path or standard input, and saves files through a stream buffer that
 * gathers small writes before handing them to an OutputFile. save_file joins the parts: create the
 * file, let the callback fill the stream, flush, then commit or discard. A write error stays in
 * the buffer, where save_file finds it afterwards.
 */
#include "tools/tool_streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "board/board_set.h"
#include "files/board_set_file.h"

namespace tool_files {

using safe_file::OutputFile;

namespace {

// Small, so that the writer's large blocks bypass it.
constexpr std::size_t output_buffer_size = 64 * 1024;

}  // namespace

// ---- OutputFileBuf

OutputFileBuf::OutputFileBuf(OutputFile& file) : file_(file), buffer_(output_buffer_size) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// The pointers are reset before the write, so bytes that fail are dropped, not retried. Once
// error_ is set, later drains refuse at once.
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
  // With 10 bytes free, a 100-byte write drains first, which keeps the bytes in order, and is then
  // copied into the empty buffer; one of 65536 bytes or more goes straight to the file.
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

BoardSetRead load_board_blocks(const std::string& path, BoardBlocks& boards, const ReadOptions& options) {
  if (path == "/dev/null") {
    boards.clear();
    return {};
  }
  if (path != "-") return read_board_set_file(path, boards, options);
  binary_stdin();
  std::string bytes(max_board_set_bytes, '\0');
  std::size_t got = 0;
  // fread may return less than asked, so the loop runs until it gives nothing or the limit is
  // reached; input beyond the limit is not read.
  while (got < bytes.size()) {
    const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, stdin);
    if (n == 0) break;
    got += n;
  }
  if (std::ferror(stdin)) return {.result = ReadResult::Unreadable, .reason = "cannot read"};
  return read_board_set(std::string_view(bytes.data(), got), boards, options);
}

void binary_stdin() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

void binary_stdout() {
#ifdef _WIN32
  // Text already buffered has to leave under the old mode.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool save_file(const std::string& path, const std::function<bool(std::ostream&)>& write, const std::string& refused,
               std::string& error) {
  // The buffer is had before the file is made.
  OutputFile file;
  OutputFileBuf buf(file);
  std::ostream out(&buf);
  if (!file.create(path, error)) return false;
  // The flush drains what is still buffered; without it commit would put a file in place that
  // lacks its tail.
  const bool wrote = write(out) && out.flush();
  if (!wrote || !buf.error().empty()) {
    // A write error outranks `refused`, because the callback may return false just because the
    // stream failed.
    error = !buf.error().empty() ? buf.error() : wrote ? "cannot write" : refused;
    file.discard();
    return false;
  }
  return file.commit(error);
}

int run_guarded(const std::function<int()>& body) {
  // Reached when no exception can be thrown or caught; _Exit then ends the process without running
  // destructors.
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
