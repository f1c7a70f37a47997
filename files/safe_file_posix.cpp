// Files on Linux and other POSIX systems. Where the system offers it (Linux),
// the new file has no name until it is complete: it is made with O_TMPFILE
// in the target's folder and linked into place, so a process that is killed
// at any moment leaves nothing behind. Elsewhere it is a named file beside
// the target that the signal handlers remove.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "files/safe_file.h"

namespace safe_file {

namespace {

std::string reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// The folder that holds `path`, where the new file is made.
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that `path` names once its symbolic links are followed, as the
// system follows them: a link's relative target is relative to the link's
// folder. A link to nothing gives the name it holds, so that writing makes
// that file, as a shell's redirection does. 0, or the reason it cannot be
// followed (a loop).
int follow_links(const std::string& path, std::string& target) {
  std::string at = path;
  // The system's own bound on links in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return 0;
    }
    std::vector<char> buffer(static_cast<std::size_t>(std::max<off_t>(st.st_size, PATH_MAX)) + 1);
    const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) {
      target = at;
      return 0;
    }
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    at = link.front() == '/' ? link : folder_of(at) + "/" + link;
  }
  return ELOOP;
}

// The mode a new file gets from open(): 0666 less the umask. mkstemp makes
// 0600 files, which would surprise whoever reads the file next.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The named temporary file that the signal handlers remove, if any. A signal
// handler sees only what lives outside every object.
const char* volatile named_temp = nullptr;

extern "C" void remove_temp_and_die(int sig) {
  if (const char* temp = named_temp) ::unlink(temp);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Holds SIGINT, SIGTERM and SIGHUP back while a file is being put in place
// or written in place; one that arrives meanwhile takes effect afterwards.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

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

bool pwrite_all(int fd, const char* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads `size` bytes from offset 0; a file shorter than that fails with EIO.
bool pread_all(int fd, char* data, std::size_t size) {
  off_t at = 0;
  while (size > 0) {
    const ssize_t n = ::pread(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The whole of an open file's bytes.
bool read_whole(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  return pread_all(fd, bytes.data(), bytes.size());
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
  int fd = -1;          // the new file, or the target itself when in place
  std::string path;     // as given
  std::string target;   // its links followed
  std::string temp;     // the named temporary file; empty when it has no name
  mode_t mode = 0666;   // the mode the file gets in place
  uid_t owner = 0;      // an existing target's owner and group, which the
  gid_t group = 0;      // new file keeps
  bool exists = false;  // the target is an existing regular file
  bool in_place = false;
  std::string pending;  // in place: the new bytes, written at commit
  Failure failure;

  bool fail(std::string& error, const char* step, int err, Failure::Kind kind = Failure::Kind::System) {
    failure = {kind, step, std::strerror(err)};
    error = failure.text();
    return false;
  }

  // Opens the existing target to be written in place at commit.
  bool open_in_place(std::string& error) {
    int f;
    do f = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    while (f < 0 && errno == EINTR);
    if (f < 0) return fail(error, "cannot open it", errno);
    struct stat st {};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(f);
      return fail(error, "cannot replace it", EINVAL);
    }
    fd = f;
    in_place = true;
    return true;
  }

  // Gives the new file the existing target's owner and group, as far as
  // they differ from its own. False when the process may not (the target
  // is another user's, or its group is one the user is not in).
  bool keep_owner() {
    if (!exists) return true;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid == owner && now.st_gid == group) return true;
    return ::fchown(fd, now.st_uid == owner ? static_cast<uid_t>(-1) : owner,
                    now.st_gid == group ? static_cast<gid_t>(-1) : group) == 0;
  }

  // The new file just made is dropped for writing the target in place,
  // which keeps its owner and group.
  bool in_place_instead(std::string& error) {
    {
      SignalsHeld held;
      ::close(fd);
      fd = -1;
      if (!temp.empty()) {
        ::unlink(temp.c_str());
        named_temp = nullptr;
        temp.clear();
      }
    }
    return open_in_place(error);
  }

  // Writes `pending` over the target; its old bytes are put back when that
  // fails. Signals wait until the file is whole again.
  bool commit_in_place(std::string& error) {
    SignalsHeld held;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(error, "cannot read it", errno);
    const auto old_size = static_cast<std::size_t>(st.st_size);
    std::string covered(std::min(old_size, pending.size()), '\0');
    if (!pread_all(fd, covered.data(), covered.size())) return fail(error, "cannot read it", errno);
    if (pwrite_all(fd, pending.data(), pending.size(), 0) &&
        (old_size <= pending.size() || ::ftruncate(fd, static_cast<off_t>(pending.size())) == 0) &&
        ::fsync(fd) == 0) {
      const int closed = ::close(fd);
      fd = -1;
      return closed == 0 || fail(error, "cannot write", errno);
    }
    const int err = errno;
    pwrite_all(fd, covered.data(), covered.size(), 0);
    if (::ftruncate(fd, static_cast<off_t>(old_size)) == 0) ::fsync(fd);
    ::close(fd);
    fd = -1;
    return fail(error, "cannot write", err);
  }

  // Puts the complete new file in place of the target: 0, or the reason it
  // could not with `step` set. The file stays open.
  int put_in_place(const char*& step) {
    SignalsHeld held;
    if (!temp.empty()) {
      step = "cannot replace it";
      if (std::rename(temp.c_str(), target.c_str()) != 0) return errno;
      named_temp = nullptr;
      temp.clear();
      return 0;
    }
    // The unnamed file: linked straight to the target when that name is
    // free, else to a free name beside it and renamed over the target.
    step = "cannot put it in place";
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
    std::string beside;
    for (unsigned attempt = 0;; ++attempt) {
      beside = temp_name(target, attempt);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      if (errno != EEXIST || attempt == 100) return errno;
    }
    step = "cannot replace it";
    if (std::rename(beside.c_str(), target.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(beside.c_str());
    return err;
  }
};

OutputFile::OutputFile() : state_(std::make_unique<State>()) {}
OutputFile::~OutputFile() { discard(); }

const Failure& OutputFile::failure() const { return state_->failure; }
std::string OutputFile::target() const { return state_->target.empty() ? state_->path : state_->target; }

bool OutputFile::create(const std::string& path, std::string& error) {
  discard();
  State& s = *state_;
  s = State{};
  s.path = path;
  if (const int err = follow_links(path, s.target)) return s.fail(error, "cannot follow the link", err);
  struct stat st {};
  if (::stat(s.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return s.fail(error, "cannot replace it", EISDIR, Failure::Kind::Folder);
    // A pipe or a device is no file to replace: writing one could block or
    // reach far beyond it.
    if (!S_ISREG(st.st_mode)) {
      s.failure = {Failure::Kind::NotRegular, "cannot replace it", "Not a regular file"};
      error = s.failure.text();
      return false;
    }
    // A file the user may not write is not replaced behind its back.
    if (::access(s.target.c_str(), W_OK) != 0) return s.fail(error, "cannot replace it", errno);
    s.exists = true;
    s.mode = st.st_mode & 07777;
    s.owner = st.st_uid;
    s.group = st.st_gid;
    // Every name of a hard-linked file sees the new bytes.
    if (st.st_nlink > 1) return s.open_in_place(error);
  } else {
    s.mode = new_file_mode();
  }

// ZELM_NAMED_TEMP builds the named way alone, to try it where the
// system has the unnamed one.
#if defined(O_TMPFILE) && !defined(ZELM_NAMED_TEMP)
  // Linking an unnamed file needs /proc/self/fd (or privileges). Read and
  // write, so that its bytes can still go in place if the rename is refused.
  if (::access("/proc/self/fd", X_OK) == 0) {
    s.fd = ::open(folder_of(s.target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (s.fd >= 0) return s.keep_owner() || s.in_place_instead(error);
  }
#endif

  // A named file, removed by the signal handlers until it is renamed.
  std::string name = s.target + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  SignalsHeld held;
  s.fd = ::mkstemp(buffer.data());
  if (s.fd >= 0) {
    s.temp = buffer.data();
    named_temp = s.temp.c_str();
    return s.keep_owner() || s.in_place_instead(error);
  }
  const int err = errno;
  // No file can be made beside it: an existing file is written in place.
  std::string ignored;
  if (s.exists && s.open_in_place(ignored)) return true;
  return s.fail(error, "cannot create a file beside it", err);
}

bool OutputFile::write(const char* data, std::size_t size, std::string& error) {
  State& s = *state_;
  if (s.fd < 0) return s.fail(error, "cannot write", EBADF);
  if (s.in_place) {
    try {
      s.pending.append(data, size);
      return true;
    } catch (const std::bad_alloc&) {
      discard();
      return s.fail(error, "cannot write", ENOMEM);
    }
  }
  if (write_all(s.fd, data, size)) return true;
  const int err = errno;
  discard();
  return s.fail(error, "cannot write", err);
}

bool OutputFile::commit(std::string& error) {
  State& s = *state_;
  if (s.fd < 0) return s.fail(error, "cannot write", EBADF);
  if (s.in_place) {
    const bool done = s.commit_in_place(error);
    discard();
    return done;
  }
  if (::fchmod(s.fd, s.mode) != 0) {
    const int err = errno;
    discard();
    return s.fail(error, "cannot set the permissions", err);
  }
  if (::fsync(s.fd) != 0) {
    const int err = errno;
    discard();
    return s.fail(error, "cannot flush to disk", err);
  }
  const char* step = "";
  if (const int err = s.put_in_place(step)) {
    // The new file may not take the place of a file that only its owner may
    // replace (a shared folder with the sticky bit): an existing file the
    // user can write then gets the new bytes in place.
    std::string bytes, ignored;
    struct stat st {};
    const bool again = s.exists && ::stat(s.target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                       read_whole(s.fd, bytes);
    discard();
    if (again && s.open_in_place(ignored)) {
      s.pending = std::move(bytes);
      const bool done = s.commit_in_place(error);
      discard();
      return done;
    }
    return s.fail(error, step, err);
  }
  ::close(s.fd);
  s.fd = -1;
  // Makes the new name itself durable; a folder that cannot be synced still
  // holds the whole new file.
  const int dir = ::open(folder_of(s.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  s.in_place = false;
  std::string().swap(s.pending);
  if (!s.temp.empty()) {
    ::unlink(s.temp.c_str());
    named_temp = nullptr;
    s.temp.clear();
  }
}

}  // namespace safe_file
