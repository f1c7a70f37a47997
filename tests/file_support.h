#pragma once
// Helpers for tests that work on real files: reading and writing them whole,
// the bytes a save gives, a blank one-board set, and a simulated full disk.
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
// Windows has no user ids: as for root, the cases that need permission bits
// to hold the user back do not apply.
inline int geteuid() { return 0; }
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "file_size_cap.h"
#include "tests/whole_file.h"

// The bytes a save of the set gives.
inline std::string set_bytes(const std::vector<Board>& boards) {
  std::ostringstream out;
  write_board_set(out, boards);
  return out.str();
}

// One board with 0xFF everywhere.
inline bool is_blank_single_board(const std::vector<Board>& boards) {
  if (boards.size() != 1) return false;
  const Board& b = boards.front();
  if (b.bonus_flags != 0xFF || b.reserved != 0xFF) return false;
  for (std::uint8_t c : b.rows)
    if (c != 0xFF) return false;
  return true;
}

#ifndef _WIN32
// Paths under `folder` (which ends in '/') that name no regular file, each
// with its kind: a folder, a named pipe, a socket, links to a pipe and to
// nothing, and nothing at all. Reading a pipe with no writer blocks.
struct OddPath {
  const char* kind;
  std::string path;
};
inline std::vector<OddPath> odd_paths(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<OddPath> paths;
  paths.push_back({"folder", folder + "folder.zbd"});
  fs::create_directory(paths.back().path);
  paths.push_back({"named pipe", folder + "pipe.zbd"});
  mkfifo(paths.back().path.c_str(), 0600);
  paths.push_back({"socket", folder + "socket.zbd"});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, paths.back().path.c_str(), sizeof address.sun_path - 1);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s >= 0) {
    bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(s);
  }
  paths.push_back({"link to a pipe", folder + "to-pipe.zbd"});
  fs::create_symlink(folder + "pipe.zbd", paths.back().path);
  paths.push_back({"dangling link", folder + "dangling.zbd"});
  fs::create_symlink(folder + "gone.zbd", paths.back().path);
  paths.push_back({"missing", folder + "missing.zbd"});
  return paths;
}
#endif
