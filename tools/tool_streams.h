#pragma once
// The loading and saving that zelm-tool's commands share, and a stream over
// the files they write. The same on every system.
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "files/board_blocks.h"
#include "files/board_set_read.h"
#include "files/safe_file.h"

namespace tool_files {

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

// Reads the board set IN of text, diff, merge and stats as
// read_board_set_file does; "-" reads standard input (no more than a board
// set file can hold), and the name "/dev/null" reads as a set of no boards,
// as version control passes it for a file that is added or deleted.
BoardSetRead load_board_blocks(const std::string& path, BoardBlocks& boards, const ReadOptions& options = {});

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
