#pragma once
// File access for zelm-tool. Paths are UTF-8. A file is read through a plain
// handle; a file is written as a new file that takes the place of its target
// only once every byte is written and flushed to the disk, so the target ends
// up whole or as it was, and no stray file is left beside it.
//
// The system's own calls live in tool_files_posix.cpp (Linux and other POSIX
// systems) and tool_files_windows.cpp; the streams over these files, which
// are the same everywhere, in tool_streams.cpp.
#include <cstddef>
#include <memory>
#include <string>

namespace tool_files {

// Called once at start, before any file is written. On POSIX systems a file
// size limit then makes a write fail (EFBIG, a write error) instead of ending
// the process, and SIGINT, SIGTERM and SIGHUP remove a named temporary file
// before the process ends.
void prepare();

// A file opened for reading, in binary mode.
class InputFile {
 public:
  InputFile();
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path`; a folder is refused. On failure returns false and puts the
  // reason into `error` ("cannot open: No such file or directory").
  bool open(const std::string& path, std::string& error);
  // Reads at most `size` bytes into `data`: the number read, 0 at the end of
  // the file, -1 on a failure ("cannot read: ..." in `error`).
  std::ptrdiff_t read(char* data, std::size_t size, std::string& error);
  void close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A new file that replaces `path` when it is committed. Until then nothing
// at `path` changes; a file that is dropped (by discard(), the destructor, a
// failed commit or, on POSIX systems, SIGINT, SIGTERM or SIGHUP) leaves no
// trace.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the new file in the folder of `path`. On failure returns false
  // with the reason ("cannot create a file beside it: Permission denied").
  bool create(const std::string& path, std::string& error);
  // Writes all `size` bytes, or returns false ("cannot write: File too
  // large") and drops the file.
  bool write(const char* data, std::size_t size, std::string& error);
  // Flushes every byte to the disk and puts the file in place of `path`; an
  // existing `path` keeps its permissions, a new one gets the usual ones. On
  // failure returns false, `path` is as it was and the new file is gone.
  bool commit(std::string& error);
  // Drops the new file; `path` stays as it was.
  void discard();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tool_files
