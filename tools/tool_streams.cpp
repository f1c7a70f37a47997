#include "tools/tool_streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "platform/console_platform.h"

namespace tool_files {

namespace {

// Small, so that the reader's and the writer's large blocks bypass it.
constexpr std::size_t input_buffer_size = 16 * 1024;
constexpr std::size_t output_buffer_size = 64 * 1024;

// Keeps the messages that the board code shows, for one line of our own.
class RecordingBackend : public platform::ConsoleBackend {
 public:
  std::vector<std::string> shown;
  void show_error(const std::string& text) override { shown.push_back(text); }
};

// Installs a backend for its lifetime, then puts back the one before.
struct Installed {
  platform::Backend* previous = &platform::backend();
  explicit Installed(platform::Backend& b) { platform::install(&b); }
  ~Installed() { platform::install(previous); }
};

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

bool load_board_set_file(const std::string& path, std::string& error) {
  InputFile file;
  if (!file.open(path, error)) return false;
  InputFileBuf buf(file, max_board_set_bytes);
  std::istream in(&buf);
  RecordingBackend recorder;
  int loaded;
  {
    Installed scope(recorder);
    loaded = read_board_set(in);
  }
  // A read that failed is the reason, whatever the reader made of the bytes
  // it had; an allocation that failed is one even when the reader went on.
  if (!buf.error().empty()) error = buf.error();
  else if (!recorder.shown.empty()) error = recorder.shown.front();
  else if (!loaded) error = "too short to hold a board count, not a board set file";
  else return true;
  free_boards();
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
