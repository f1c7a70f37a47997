#pragma once
// Reading and writing whole files, for the editor and zelm-tool alike. Paths
// are UTF-8. A file is read through a plain handle. A file is written as a
// new file beside its target that takes the target's place only once every
// byte is written and flushed to the disk, so the target ends up whole or as
// it was, and no stray file is left beside it.
//
// A new file that replaces an existing one keeps its owner and group, as
// far as the process may give them (root may give any; a user the groups
// that user is in). Where it may not, the file is written in place.
//
// So some targets are written in place instead, their old bytes put back
// when a write fails: a file that has more than one name (a hard link), so
// that every name sees the new bytes; a file whose owner or group a new file
// could not keep (a teammate's file in a shared folder); and an existing
// file where no new file can be made beside it or may take its place (a
// folder the user cannot write, another user's file in a shared folder with
// the sticky bit).
// A symbolic link, or a chain of them, is followed to the file it names at
// last, which is written as any other file; the link stays a link.
//
// The system's own calls live in safe_file_posix.cpp (Linux and other POSIX
// systems) and safe_file_windows.cpp.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace safe_file {

// Called once at start by a command-line program, before any file is
// written. On POSIX systems a file size limit then makes a write fail
// (EFBIG, a write error) instead of ending the process, and SIGINT, SIGTERM
// and SIGHUP remove a named temporary file before the process ends; on
// Windows, Ctrl+C, Ctrl+Break and closing the console do.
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

// Why a file could not be written: the step that failed and the system's
// words for it, which callers word for their users as they like.
struct Failure {
  enum class Kind {
    System,            // see `system`
    Folder,            // the target is a folder
    NotRegular,        // a pipe, socket or device: no file to replace
    ReadOnlyAttribute  // Windows's read-only attribute, which forbids replacing
  };
  Kind kind = Kind::System;
  std::string step;    // "cannot write"
  std::string system;  // "File too large"
  std::string text() const { return step + ": " + system; }
};

// A new file that replaces `path` when it is committed. Until then nothing
// at `path` changes; a file that is dropped (by discard(), the destructor, a
// failed commit or a signal that prepare() handles) leaves no trace.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Gets ready to write `path`: only a regular file or a new name is taken.
  // On failure returns false with the reason in `error` ("cannot create a
  // file beside it: Permission denied") and in failure().
  bool create(const std::string& path, std::string& error);
  // Writes all `size` bytes, or returns false ("cannot write: File too
  // large") and drops the file.
  bool write(const char* data, std::size_t size, std::string& error);
  // Flushes every byte to the disk and puts the file in place; an existing
  // file keeps its permissions, a new one gets the usual ones. On failure
  // returns false, the target is as it was and the new file is gone.
  bool commit(std::string& error);
  // Drops the new file; the target stays as it was.
  void discard();

  // The last failure, in parts.
  const Failure& failure() const;
  // The file the bytes go to: the path given, its symbolic links followed.
  std::string target() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes `bytes` as the whole of `path` through an OutputFile: the file ends
// up whole or as it was. On failure returns false, with why in `failure`
// when one is given.
inline bool write_whole(const std::string& path, std::string_view bytes, Failure* failure = nullptr) {
  OutputFile file;
  std::string error;
  const bool done = file.create(path, error) && file.write(bytes.data(), bytes.size(), error) && file.commit(error);
  if (!done && failure) *failure = file.failure();
  return done;
}

}  // namespace safe_file
