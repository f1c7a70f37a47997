#pragma once
// Runs another program of the build for tests: to completion with its output
// in files, or with its standard output in a pipe and a kill at any moment.
// One source per platform (child_process_posix.cpp, child_process_windows.cpp).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
