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

#include "files/board_blocks.h"
#include "files/safe_file.h"

struct Board;

namespace tool_files {

// Binary input from an InputFile that ends after `limit` bytes, whatever
// follows in the file. Large reads go straight into the caller's memory.
class InputFileBuf : public std::streambuf {
 public:
  InputFileBuf(safe_file::InputFile& file, std::size_t limit);
  // Why a read failed; empty when none did.
  const std::string& error() const { return error_; }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* s, std::streamsize n) override;

 private:
  std::ptrdiff_t fetch(char* to, std::size_t size);
  safe_file::InputFile& file_;
  std::size_t left_;
  std::vector<char> buffer_;
  std::string error_;
};

// Binary output to an OutputFile. Large writes go straight from the caller's
// memory to the file.
class OutputFileBuf : public std::streambuf {
 public:
  explicit OutputFileBuf(safe_file::OutputFile& file);
  // Why a write failed; empty when none did.
  const std::string& error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char_type* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();
  safe_file::OutputFile& file_;
  std::vector<char> buffer_;
  std::string error_;
};

// Loads the board set file at `path` into `boards` as the editor's Open
// does (a ".pdb" path: the board record of the database), reading no more
// than a board set can hold. On failure returns false with exactly one
// reason in `error`: the editor's message for what the reader found, or why
// the file could not be read.
bool load_board_set_file(const std::string& path, std::vector<Board>& boards, std::string& error);

// Reads the file at `path` into `bytes`, at most its first `limit` bytes. On
// failure returns false with the reason in `error`.
bool read_file_start(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// Whether `path` names a Palm database by its extension (".pdb", any case).
bool is_pdb_path(const std::string& path);

struct BlocksLoad {
  // A file of no bytes at all is a set of no boards (version control gives
  // such a base to a merge when both sides added the file).
  bool empty_file_is_empty_set = false;
  // Set when the file counts no boards: `boards` then holds the one blank
  // board that the editor opens for it.
  bool counted_none = false;
};

// Reads the boards of a board set file, or of a board database when `path`
// ends in ".pdb", as plain blocks; "-" reads standard input. The name
// "/dev/null" reads as a set of no boards, as version control passes it for
// a file that is added or deleted.
bool load_board_blocks(const std::string& path, BoardBlocks& boards, std::string& error);
bool load_board_blocks(const std::string& path, BoardBlocks& boards, std::string& error, BlocksLoad& how);

// Standard input and output carry bytes as they are, also where the system
// would turn line ends.
void binary_stdin();
void binary_stdout();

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
