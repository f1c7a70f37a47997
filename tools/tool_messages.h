#pragma once
// zelm-tool's exit statuses and the lines it prints on standard error, shared
// by its commands.
#include <cstdio>
#include <string>

namespace tool_messages {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;
inline constexpr const char* tool_name = "zelm-tool";

inline int usage_error(const std::string& why) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", tool_name, why.c_str(), tool_name);
  return exit_usage;
}

// One line on standard error that names the file and the reason.
inline int file_error(const std::string& path, const std::string& why, int status = exit_failure) {
  std::fprintf(stderr, "%s: %s: %s\n", tool_name, path.c_str(), why.c_str());
  return status;
}

// Standard output that could not be written (a full disk, a closed pipe) is
// a failure, not a silent success.
inline int finish_output(int status = exit_ok) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", tool_name);
    return exit_failure;
  }
  return status;
}

}  // namespace tool_messages
