#pragma once
// Runs another program of the build for tests: to completion with its output
// in files, or with its standard output in a pipe and a kill at any moment.
// One source per platform (child_process_posix.cpp, child_process_windows.cpp).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An environment variable to set (a value) or remove (no value) in the child.
using EnvironmentEdit = std::pair<std::string, std::optional<std::string>>;

// Runs `program` with `args` (UTF-8) and waits for it; its standard output and
// error go to the two files. Returns its exit code, or -1 when it could not be
// started or did not exit by itself.
int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::vector<EnvironmentEdit>& environment, const std::filesystem::path& out,
                const std::filesystem::path& err);

// A child whose standard output the test reads as it comes.
class PipedChild {
 public:
  // With `as_nobody`, a child started by root on a POSIX system runs as the
  // user nobody, for whom the permissions of files and folders hold.
  PipedChild(const std::string& program, const std::vector<std::string>& args, bool as_nobody = false);
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  bool started() const;
  // Appends what the child wrote next to `out`; false at the end of its output.
  bool read_some(std::string& out);
  // Ends the child at once, as a crash or a power cut would.
  void kill();
  struct Exit {
    bool killed = false;  // ended by kill()
    int code = -1;        // its exit code when it exited by itself
  };
  // Waits for the child to end.
  Exit wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The handshake of a child that says, in a line of its own, when it has got
// somewhere: reads its output into `out` until a whole line that begins
// with `word` has come, and gives that line without its line end (a
// Windows child's CR too); nullopt when the output ended first. `out` keeps
// everything read, that line and what came after it.
inline std::optional<std::string> read_until_line(PipedChild& child, std::string& out, std::string_view word) {
  for (std::size_t from = 0;;) {
    for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
      std::string line = out.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with(word)) return line;
    }
    if (!child.read_some(out)) return std::nullopt;
  }
}
