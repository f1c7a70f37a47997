// Saving replaces the file whole or not at all: a save killed at any moment
// leaves exactly the old bytes or exactly the new ones, and a save that runs
// out of room says so, keeps the old file and the unsaved-changes mark. The
// save runs in a child process (save_child) so that it can be killed and have
// its file size capped.
#include <QDir>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "child_process.h"
#include "file_size_cap.h"
#include "files/board_set_file.h"
#include "tests/file_support.h"
#include "commands/document_commands.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

// The file before the save: three boards, none like the child's.
std::string old_file() {
  std::vector<Board> boards(3, BoardSet().make_board());
  for (std::uint8_t k = 0; k < 3; ++k) {
    boards[k].bonus_flags = k;
    boards[k].cell(5) = 0x21;
  }
  return set_bytes(boards);
}

// What save_child saves: 65535 boards, each told apart by its header bytes
// and cells.
std::string new_file() {
  std::vector<Board> boards(65535, BoardSet().make_board());
  for (long k = 0; k < 65535; ++k) {
    Board& b = boards[static_cast<std::size_t>(k)];
    b.reserved = static_cast<std::uint8_t>(k);
    b.bonus_flags = static_cast<std::uint8_t>(k >> 8);
    for (int i = 0; i < board_cells; ++i) b.cell(i) = static_cast<std::uint8_t>(k + i);
  }
  return set_bytes(boards);
}

struct ChildRun {
  bool reached_save = false;   // "R" arrived
  bool finished = false;       // "D" arrived: the save returned
  bool killed = false;
  int exit_code = -1;
  int result = -1;
  int modified = -1;
  long long save_us = 0;
  std::vector<std::string> messages;
  int choosers = -1;  // how many times another file was asked for
};

// Runs save_child on `path`; kills it `kill_after` after it starts saving,
// and caps the size of the files it writes at `cap` bytes.
// With `as_user`, a child started by root runs as the user nobody, for whom
// the permissions of files and folders hold.
ChildRun run_save_child(const std::string& path, std::optional<microseconds> kill_after,
                        std::optional<unsigned long long> cap = std::nullopt, bool as_user = false) {
  std::vector<std::string> args = {path};
  if (cap) args.push_back(std::to_string(*cap));

  ChildRun run;
  PipedChild child(ZELM_SAVE_CHILD, args, as_user);
  if (!child.started()) return run;
  std::string out;
  if (read_until_line(child, out, "R") && kill_after) {
    std::this_thread::sleep_for(*kill_after);
    child.kill();
  }
  while (child.read_some(out)) {
  }
  const PipedChild::Exit exit = child.wait();
  run.killed = exit.killed;
  run.exit_code = exit.code;
  // The child's lines end as text lines do on its platform.
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());

  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line == "R") run.reached_save = true;
    if (line.rfind("D ", 0) == 0) {
      run.finished = true;
      std::istringstream(line.substr(2)) >> run.result >> run.modified >> run.save_us;
    }
    if (line.rfind("E ", 0) == 0) run.messages.push_back(line.substr(2));
    if (line.rfind("C ", 0) == 0) run.choosers = std::stoi(line.substr(2));
  }
  return run;
}

// Files in the folder other than the target; removed after counting.
int remove_strays(const QTemporaryDir& dir, const std::string& target) {
  int strays = 0;
  for (const auto& entry : fs::directory_iterator(dir.path().toStdString())) {
    if (entry.path() == fs::path(target)) continue;
    ++strays;
    fs::remove(entry.path());
  }
  return strays;
}

// A folder in memory when there is one: a kill needs no disk, and there the
// save's flush to disk costs nothing, which keeps thirty saves quick.
QString scratch_root() {
  const QFileInfo shm("/dev/shm");
  return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

class CrashSafeSave : public ::testing::Test {
 protected:
  QTemporaryDir dir{scratch_root() + "/zelm-save-XXXXXX"};
  const std::string path = dir.filePath("boards.zbd").toStdString();
  const std::string old_bytes = old_file();
  const std::string new_bytes = new_file();
};

TEST_F(CrashSafeSave, KilledSaveLeavesTheOldOrTheNewFile) {
  ASSERT_TRUE(dir.isValid());
  put_file(path, old_bytes);

  // An undisturbed save gives the new file, and the time a save takes.
  const ChildRun whole = run_save_child(path, std::nullopt);
  ASSERT_TRUE(whole.finished);
  EXPECT_EQ(whole.exit_code, 0);
  EXPECT_EQ(whole.result, 1);
  EXPECT_EQ(whole.modified, 0);
  EXPECT_TRUE(whole.messages.empty());
  ASSERT_EQ(file_bytes(path), new_bytes);
  EXPECT_EQ(remove_strays(dir, path), 0);

  // Kills spread from the start of the save to a little past its end.
  constexpr int kills = 30;
  const long long span = whole.save_us * 12 / 10;
  int left_old = 0, left_new = 0, killed_saving = 0, strays = 0;
  for (int i = 0; i < kills; ++i) {
    put_file(path, old_bytes);
    const microseconds delay(span * i / (kills - 1));
    const ChildRun run = run_save_child(path, delay);
    ASSERT_TRUE(run.reached_save) << "the child did not start saving";
    const std::string bytes = file_bytes(path).value_or("");
    const bool is_old = bytes == old_bytes, is_new = bytes == new_bytes;
    EXPECT_TRUE(is_old || is_new) << "killed " << delay.count() << " us into the save: " << bytes.size()
                                  << " bytes, neither the old nor the new file";
    left_old += is_old;
    left_new += is_new;
    killed_saving += run.killed && !run.finished;
    strays += remove_strays(dir, path);
  }
  std::printf("save of %zu bytes took %lld us; %d kills up to %lld us: %d during the save, %d left the old "
              "file, %d the new file, %d stray temporary files\n",
              new_bytes.size(), whole.save_us, kills, span, killed_saving, left_old, left_new, strays);
  // Kills that all came after the save proved nothing about a save cut short.
  EXPECT_GT(killed_saving, 0) << "no kill landed while the save ran";
}

// A disk that fills up before the file is whole, at the first byte, partway
// through and at the very last byte.
TEST_F(CrashSafeSave, FullDiskKeepsTheOldFileAndTheMark) {
  ASSERT_TRUE(dir.isValid());
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  for (unsigned long long cap : {0ull, 65536ull, static_cast<unsigned long long>(new_bytes.size() - 1)}) {
    SCOPED_TRACE("room for " + std::to_string(cap) + " bytes");
    put_file(path, old_bytes);
    const ChildRun run = run_save_child(path, std::nullopt, cap);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.modified, 1);
    // The message names the file, then the reason.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].rfind(msg_write_failed + std::string("||") + path + "|", 0), 0u) << run.messages[0];
    // Then another file is asked for, as when the file cannot be opened.
    EXPECT_EQ(run.choosers, 1);
    EXPECT_EQ(file_bytes(path), old_bytes);
    EXPECT_EQ(remove_strays(dir, path), 0) << "a failed save left its temporary file";
  }
}

// A folder the user cannot write, where no temporary file can be made beside
// the target: an existing file the user can write is written in place (its
// old bytes put back when the disk fills up); a file that cannot be made or
// written is named with the reason. Nothing else appears in the folder. The
// same in place writing saves a file that the temporary file may not replace.
TEST_F(CrashSafeSave, AFolderThatCannotBeWritten) {
  ASSERT_TRUE(dir.isValid());
#ifdef _WIN32
  GTEST_SKIP() << "permission bits, sticky folders and the user nobody are POSIX matters";
#endif
  const std::string folder = dir.filePath("read-only").toStdString();
  fs::create_directory(folder);
  const std::string writable = folder + "/boards.zbd", locked = folder + "/locked.zbd", absent = folder + "/new.zbd";
  put_file(writable, old_bytes);
  put_file(locked, old_bytes);
  fs::permissions(writable, fs::perms(0666));
  fs::permissions(locked, fs::perms(0444));
  fs::permissions(dir.path().toStdString(), fs::perms(0755));
  fs::permissions(folder, fs::perms(0555));
  // A shared folder (sticky bit): only a file's owner may replace it, and the
  // child is not that owner when the test runs as root.
  const std::string shared = dir.filePath("shared").toStdString();
  fs::create_directory(shared);
  const std::string others = shared + "/others.zbd";
  put_file(others, old_bytes);
  fs::permissions(others, fs::perms(0666));
  fs::permissions(shared, fs::perms(01777));
  auto message = [](const std::string& p, const char* reason) {
    std::string m = write_failed_message(p, reason);
    for (char& c : m)
      if (c == '\n') c = '|';
    return m;
  };
  struct Case {
    const char* name;
    const std::string& target;
    const std::string& folder;
    std::optional<unsigned long long> cap;
    int result;
    std::string bytes_after;  // empty: no file
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"a writable file", writable, folder, std::nullopt, 1, new_bytes, {}},
      {"a writable file, disk full", writable, folder, old_bytes.size() + 20, 0, old_bytes, {}},
      {"a file that cannot be written", locked, folder, std::nullopt, 0, old_bytes,
       {message(locked, reason_file_read_only)}},
      {"a new file", absent, folder, std::nullopt, 0, "", {message(absent, reason_folder_read_only)}},
      {"another user's writable file in a shared folder", others, shared, std::nullopt, 1, new_bytes, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run = run_save_child(c.target, std::nullopt, c.cap, true);
    ASSERT_TRUE(run.finished) << "exit " << run.exit_code;
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.modified, c.result == 1 ? 0 : 1);
    if (c.cap) {
      // The message names the file, then the system's reason.
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].rfind(message(c.target, ""), 0), 0u) << run.messages[0];
      EXPECT_GT(run.messages[0].size(), message(c.target, "").size());
    } else {
      EXPECT_EQ(run.messages, c.messages);
    }
    if (c.bytes_after.empty())
      EXPECT_FALSE(fs::exists(c.target));
    else
      EXPECT_EQ(file_bytes(c.target), c.bytes_after);
    EXPECT_EQ(std::distance(fs::directory_iterator(c.folder), fs::directory_iterator()), c.folder == folder ? 2 : 1);
    if (c.result == 1) put_file(c.target, old_bytes);
  }
  fs::permissions(folder, fs::perms(0755));
}

#ifndef _WIN32
// A replaced file keeps its owner and group. Root gives the new file any;
// a user who may not give them (another user's file, a group the user is
// not in) writes the file in place instead, which keeps them, and puts the
// old bytes back when the disk fills up. A user's own file is replaced
// whole as before. The user is nobody, in a folder open to all, so that
// only the owner tells the cases apart.
TEST_F(CrashSafeSave, TheOwnerAndGroupOfAReplacedFileStay) {
  ASSERT_TRUE(dir.isValid());
  if (geteuid() != 0) GTEST_SKIP() << "files of other users and groups are made by root";
  constexpr uid_t teammate = 4321, nobody = 65534;
  constexpr gid_t team = 4321, nogroup = 65534;
  const std::string folder = dir.filePath("shared").toStdString();
  fs::create_directory(folder);
  fs::permissions(dir.path().toStdString(), fs::perms(0755));
  fs::permissions(folder, fs::perms(0777));
  struct Case {
    const char* name;
    bool as_nobody;
    uid_t owner;
    gid_t group;
    std::optional<unsigned long long> cap;
    bool replaced_whole;  // a new file (a new inode) rather than the old one written in place
  };
  const Case cases[] = {
      {"root saves a teammate's file", false, teammate, team, std::nullopt, true},
      {"a user saves another user's file", true, teammate, nogroup, std::nullopt, false},
      {"a user saves an own file of a group the user is not in", true, nobody, team, std::nullopt, false},
      {"the same, disk full", true, nobody, team, old_bytes.size() + 20, false},
      {"a user saves an own file", true, nobody, nogroup, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder + "/boards.zbd";
    put_file(target, old_bytes);
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    const ChildRun run = run_save_child(target, std::nullopt, c.cap, c.as_nobody);
    ASSERT_TRUE(run.finished) << "exit " << run.exit_code;
    EXPECT_EQ(run.result, c.cap ? 0 : 1);
    EXPECT_EQ(file_bytes(target), c.cap ? old_bytes : new_bytes);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    if (!c.cap) {
      EXPECT_EQ(after.st_ino != before.st_ino, c.replaced_whole);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove(target);
  }
}
#endif

}  // namespace
