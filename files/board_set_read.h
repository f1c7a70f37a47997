#pragma once
// The one reader of board sets. Every part that takes a board set from
// outside the document reads it here: the editor's Open, Reopen and import,
// the file watch's reload, Restore and the recovery copies, and every
// zelm-tool command. So a file means the same everywhere: a 2-byte
// big-endian count, then that many 110-byte blocks; bytes after the last
// block are never read and do not matter; a count of 0 is one blank board
// (both header bytes and every cell 0xFF), as the editor opens it.
//
// Nothing here shows a message: the result says what was found, and each
// program words it for its user.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "files/board_blocks.h"

enum class ReadResult {
  Read,         // the file's boards (a count of 0 gives one blank board)
  NoCount,      // not even the count could be read: 0 or 1 byte
  Cut,          // the file ends before its last board
  NoMemory,     // more boards than may be made, or no memory for them
  Unreadable,   // the file could not be opened, or a database could not
                // be read whole (`reason` says why)
  TooLarge,     // a database larger than any that holds a board set
  NotDatabase,  // a database that holds no board set (`reason` says why)
};

// How read_board_set_file takes a file.
enum class FileKind {
  by_name,    // a board database when the name ends in ".pdb" (any case)
  board_set,  // a board set file, whatever its name
  database,   // the game's board database, whatever its name
};

struct ReadOptions {
  // How many boards may be made; a larger count gives NoMemory.
  long room = max_file_boards;
  FileKind kind = FileKind::by_name;
  // A file of no bytes at all is a set of no boards (version control gives
  // such a base to a merge when both sides added the file).
  bool empty_is_no_boards = false;
};

struct BoardSetRead {
  ReadResult result = ReadResult::Read;
  // The system's words for a file that could not be opened or read
  // ("cannot open: No such file or directory"), or why a database holds no
  // board set. A read that fails part-way ends the data there, as the end
  // of the file does (NoCount or Cut), and `reason` tells why.
  std::string reason{};
  // The file counts no boards: the one blank board stands for it.
  bool counted_none = false;
  bool ok() const { return result == ReadResult::Read; }
};

// A set taken a run of boards at a time as it is read, by a caller that
// passes the boards on instead of holding them (zelm-tool's export copies
// the largest set in a quarter of a megabyte). Runs handed out before the
// file turns out cut short are the caller's to drop.
struct BoardRuns {
  // Before the first run: how many boards will come (1 for a count of 0).
  std::function<void(std::size_t boards)> start;
  // Each run's blocks, back to back.
  std::function<void(const char* blocks, std::size_t boards)> take;
};

// Reads the board set file `bytes` into `boards`, which is replaced only
// when the result is Read. `Boards` is std::vector<Board> (the editor's set)
// or BoardBlocks (the tools' plain blocks), which hold the blocks back to
// back as the file does, or BoardRuns.
template <class Boards>
BoardSetRead read_board_set(std::string_view bytes, Boards& boards, const ReadOptions& options = {});

// Reads the board set in the file at `path`. A board database (by the
// options' kind) is read whole when it is no larger than
// max_board_file_bytes, and its board record then read as above; a board
// set file is read no further than its last block, so that what follows (a
// file without end, a pipe that keeps writing) costs nothing.
template <class Boards>
BoardSetRead read_board_set_file(const std::string& path, Boards& boards, const ReadOptions& options = {});

// Whether `path` names a board database by its extension (".pdb", any case).
bool names_board_database(std::string_view path);

// What went wrong, as one phrase for a message: the system's or the
// database's words when there are any, else what the reader found ("too
// short to hold a board count, not a board set file"; a cut file and a lack
// of memory in the editor's own words).
std::string read_failure_text(const BoardSetRead& read);

extern template BoardSetRead read_board_set(std::string_view, std::vector<Board>&, const ReadOptions&);
extern template BoardSetRead read_board_set(std::string_view, BoardBlocks&, const ReadOptions&);
extern template BoardSetRead read_board_set_file(const std::string&, std::vector<Board>&, const ReadOptions&);
extern template BoardSetRead read_board_set_file(const std::string&, BoardBlocks&, const ReadOptions&);
extern template BoardSetRead read_board_set(std::string_view, BoardRuns&, const ReadOptions&);
extern template BoardSetRead read_board_set_file(const std::string&, BoardRuns&, const ReadOptions&);
