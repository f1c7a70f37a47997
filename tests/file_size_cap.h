#pragma once
// A simulated full disk: a cap on the size of the files this process writes.
// Windows has no such per-process cap; tests that need one skip there.
#ifdef _WIN32

inline constexpr bool file_size_cap_available = false;
inline bool cap_file_size(unsigned long long) { return false; }
struct FileSizeLimit {
  explicit FileSizeLimit(unsigned long long) {}
};

#else
#include <csignal>
#include <sys/resource.h>

inline constexpr bool file_size_cap_available = true;

// Caps the files for good: writes past `bytes` fail with EFBIG instead of
// the signal.
inline bool cap_file_size(unsigned long long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Lets writes to any file reach only `bytes` bytes while it lives.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(unsigned long long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

#endif
