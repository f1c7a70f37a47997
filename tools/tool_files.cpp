#include "tools/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// The folder that holds `path`, for syncing the rename itself.
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The mode a new file gets from open(): 0666 less the umask. mkstemp makes
// 0600 files, which would surprise whoever reads OUT next.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  bytes.clear();
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = reason("cannot read", errno);
      ::close(fd);
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = reason("cannot create a file beside it", errno);
    return false;
  }
  temp = name.data();

  // An existing file keeps its permissions; a new one gets the usual ones.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : new_file_mode();

  const char* failed = nullptr;
  int err = 0;
  if (!write_all(fd, bytes)) failed = "cannot write";
  else if (::fchmod(fd, mode) != 0) failed = "cannot set the permissions";
  else if (::fsync(fd) != 0) failed = "cannot flush to disk";
  if (failed) err = errno;
  if (::close(fd) != 0 && !failed) {
    failed = "cannot write";
    err = errno;
  }
  if (!failed && std::rename(temp.c_str(), path.c_str()) != 0) {
    failed = "cannot replace it";
    err = errno;
  }
  if (failed) {
    ::unlink(temp.c_str());
    error = reason(failed, err);
    return false;
  }

  // Make the rename itself durable; a folder that cannot be synced still
  // holds the whole new file.
  const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
