// zelm-tool's files on Linux and other POSIX systems. Where the system offers
// it (Linux), the new file has no name until it is complete: it is made with
// O_TMPFILE in the target's folder and linked into place, so a process that
// is killed at any moment leaves nothing behind. Elsewhere it is a named file
// beside the target that the signal handlers remove.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/tool_files.h"

namespace tool_files {

namespace {

std::string reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// The folder that holds `path`, where the new file is made.
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The mode a new file gets from open(): 0666 less the umask. mkstemp makes
// 0600 files, which would surprise whoever reads the file next.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The named temporary file that the signal handlers remove, if any.
const char* volatile named_temp = nullptr;

extern "C" void remove_temp_and_die(int sig) {
  if (const char* temp = named_temp) ::unlink(temp);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Holds SIGINT, SIGTERM and SIGHUP back while a file is being put in place;
// one that arrives meanwhile takes effect afterwards.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// A name beside `path` that is not taken yet, for linking or renaming.
std::string temp_name(const std::string& path, unsigned attempt) {
  const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%lx%llx%x", static_cast<unsigned long>(::getpid()), tick & 0xFFFFFF,
                attempt);
  return path + suffix;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void prepare() {
  // A write beyond the file size limit then fails with EFBIG.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;  // as under nohup: stays ignored
    struct sigaction act {};
    act.sa_handler = remove_temp_and_die;
    sigemptyset(&act.sa_mask);
    sigaction(sig, &act, nullptr);
  }
}

// ---- InputFile

struct InputFile::State {
  int fd = -1;
};

InputFile::InputFile() : state_(std::make_unique<State>()) {}
InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path, std::string& error) {
  close();
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = reason("cannot open", errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = reason("cannot read", EISDIR);
    return false;
  }
  state_->fd = fd;
  return true;
}

std::ptrdiff_t InputFile::read(char* data, std::size_t size, std::string& error) {
  for (;;) {
    const ssize_t n = ::read(state_->fd, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error = reason("cannot read", errno);
    return -1;
  }
}

void InputFile::close() {
  if (state_->fd >= 0) ::close(state_->fd);
  state_->fd = -1;
}

// ---- OutputFile

struct OutputFile::State {
  int fd = -1;
  std::string path;
  std::string temp;    // the named temporary file; empty when it has no name
  mode_t mode = 0666;  // the mode the file gets in place
};

OutputFile::OutputFile() : state_(std::make_unique<State>()) {}
OutputFile::~OutputFile() { discard(); }

bool OutputFile::create(const std::string& path, std::string& error) {
  discard();
  State& s = *state_;
  s.path = path;
  // An existing file keeps its permissions; a new one gets the usual ones.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = reason("cannot replace it", EISDIR);
      return false;
    }
    s.mode = st.st_mode & 07777;
  } else {
    s.mode = new_file_mode();
  }

// ZELM_TOOL_NAMED_TEMP builds the named way alone, to try it where the
// system has the unnamed one.
#if defined(O_TMPFILE) && !defined(ZELM_TOOL_NAMED_TEMP)
  // Linking an unnamed file needs /proc/self/fd (or privileges).
  if (::access("/proc/self/fd", X_OK) == 0) {
    s.fd = ::open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (s.fd >= 0) return true;
  }
#endif

  // A named file, removed by the signal handlers until it is renamed.
  std::string name = path + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  SignalsHeld held;
  s.fd = ::mkstemp(buffer.data());
  if (s.fd < 0) {
    const int err = errno;
    s.temp.clear();
    error = reason("cannot create a file beside it", err);
    return false;
  }
  s.temp = buffer.data();
  named_temp = s.temp.c_str();
  return true;
}

bool OutputFile::write(const char* data, std::size_t size, std::string& error) {
  if (state_->fd < 0) {
    error = reason("cannot write", EBADF);
    return false;
  }
  if (write_all(state_->fd, data, size)) return true;
  error = reason("cannot write", errno);
  discard();
  return false;
}

bool OutputFile::commit(std::string& error) {
  State& s = *state_;
  if (s.fd < 0) {
    error = reason("cannot write", EBADF);
    return false;
  }
  const char* failed = nullptr;
  int err = 0;
  if (::fchmod(s.fd, s.mode) != 0) failed = "cannot set the permissions";
  else if (::fsync(s.fd) != 0) failed = "cannot flush to disk";
  if (failed) {
    error = reason(failed, errno);
    discard();
    return false;
  }

  {
    SignalsHeld held;
    if (s.temp.empty()) {
      // The unnamed file: linked straight to `path` when that name is free,
      // else to a free name beside it and renamed over `path`.
      const std::string proc = "/proc/self/fd/" + std::to_string(s.fd);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, s.path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        err = errno;
        if (err != EEXIST) {
          failed = "cannot put it in place";
        } else {
          std::string temp;
          for (unsigned attempt = 0;; ++attempt) {
            temp = temp_name(s.path, attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            err = errno;
            if (err != EEXIST || attempt == 100) {
              failed = "cannot put it in place";
              temp.clear();
              break;
            }
          }
          if (!temp.empty() && std::rename(temp.c_str(), s.path.c_str()) != 0) {
            err = errno;
            failed = "cannot replace it";
            ::unlink(temp.c_str());
          }
        }
      }
      ::close(s.fd);
      s.fd = -1;
    } else {
      if (::close(s.fd) != 0) {
        failed = "cannot write";
        err = errno;
      }
      s.fd = -1;
      if (!failed && std::rename(s.temp.c_str(), s.path.c_str()) != 0) {
        failed = "cannot replace it";
        err = errno;
      }
      if (failed) ::unlink(s.temp.c_str());
      named_temp = nullptr;
      s.temp.clear();
    }
  }
  if (failed) {
    error = reason(failed, err);
    return false;
  }

  // Makes the new name itself durable; a folder that cannot be synced still
  // holds the whole new file.
  const int dir = ::open(folder_of(s.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void OutputFile::discard() {
  State& s = *state_;
  SignalsHeld held;
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  if (!s.temp.empty()) {
    ::unlink(s.temp.c_str());
    named_temp = nullptr;
    s.temp.clear();
  }
}

}  // namespace tool_files
