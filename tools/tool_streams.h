#pragma once
// Streams over zelm-tool's files, and the loading and saving that the
// commands share. The same on every system.
#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "tools/tool_files.h"

namespace tool_files {

// The most bytes a board set file can hold: the count and 65535 boards.
inline constexpr std::size_t max_board_set_bytes = 2 + 110 * 65535;

// Binary input from an InputFile that ends after `limit` bytes, whatever
// follows in the file. Large reads go straight into the caller's memory.
class InputFileBuf : public std::streambuf {
 public:
  InputFileBuf(InputFile& file, std::size_t limit);
  // Why a read failed; empty when none did.
  const std::string& error() const { return error_; }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* s, std::streamsize n) override;

 private:
  std::ptrdiff_t fetch(char* to, std::size_t size);
  InputFile& file_;
  std::size_t left_;
  std::vector<char> buffer_;
  std::string error_;
};

// Binary output to an OutputFile. Large writes go straight from the caller's
// memory to the file.
class OutputFileBuf : public std::streambuf {
 public:
  explicit OutputFileBuf(OutputFile& file);
  // Why a write failed; empty when none did.
  const std::string& error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char_type* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();
  OutputFile& file_;
  std::vector<char> buffer_;
  std::string error_;
};

// Loads the board set file at `path` into the board set as the editor's Open
// does, reading no more than a board set can hold. On failure returns false
// with exactly one reason in `error`: the reader's own message, or why the
// file could not be read.
bool load_board_set_file(const std::string& path, std::string& error);

// Writes `path` whole or not at all: `write` puts the bytes into the stream
// and returns false when it wrote nothing because it could not. On failure
// returns false with the reason in `error` (`refused` when `write` declined).
bool save_file(const std::string& path, const std::function<bool(std::ostream&)>& write, const std::string& refused,
               std::string& error);

// A program's main body, run so that it never aborts: memory that cannot be
// had (even memory too short to throw the exception for it) and any other
// exception end in one line "zelm-tool: ..." and status 1.
int run_guarded(const std::function<int()>& body);

}  // namespace tool_files
