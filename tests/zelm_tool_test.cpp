// Runs the built zelm-tool as a user would and checks its output, its exit
// status and the files it leaves.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "files/pdb_export.h"
#include "platform/scripted_platform.h"
#include "tests/child_process.h"
#include "tests/link_cases.h"
#include "tests/whole_file.h"
#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32
using rlim_t = unsigned long long;
#else
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

struct Result {
  int status = -1;  // the exit status; -1 when ended by a signal
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

// AddressSanitizer reserves terabytes of address space at start, so a
// program built with it cannot run under an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_limits_work = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_space_limits_work = false;
#else
constexpr bool address_space_limits_work = true;
#endif
#else
constexpr bool address_space_limits_work = true;
#endif

// Limits for the child process, as setrlimit takes them; 0: none.
struct Limits {
  rlim_t address_space = 0;
  rlim_t file_size = 0;
};

Bytes block(std::uint8_t reserved, std::uint8_t flags, int filled_cells) {
  Bytes b(110, '\xFF');
  b[0] = static_cast<char>(reserved);
  b[1] = static_cast<char>(flags);
  for (int i = 0; i < filled_cells; ++i) b[2 + i * 3] = static_cast<char>(0x10 + i % 5);
  return b;
}

Bytes count(unsigned n) { return {static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}; }

// Three boards with distinct header bytes and cell counts.
const Bytes three_boards = count(3) + block(0x00, 0x01, 12) + block(0xAB, 0xFF, 0) + block(0xFF, 0x80, 36);

class ZelmToolTest : public ::testing::Test {
 protected:
  fs::path dir;
  // A file given to the tool as its standard input; none when empty.
  fs::path input;

  void SetUp() override {
    const auto test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("zelm-tool-test-" + std::string(test->name()) + "-" +
                                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ASSERT_TRUE(fs::create_directory(dir));
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path file(const std::string& name, const Bytes& bytes) {
    put_file(dir / name, bytes);
    return dir / name;
  }

#ifndef _WIN32
  // Starts the tool with `args` and `limits`, its output going to files in
  // the test folder; SOURCE_DATE_EPOCH is removed from the environment
  // unless `date_epoch` is given.
  pid_t start(const std::vector<std::string>& args, const char* date_epoch = nullptr, Limits limits = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "SOURCE_DATE_EPOCH=", 18) != 0) env.emplace_back(*e);
    if (date_epoch) env.push_back(std::string("SOURCE_DATE_EPOCH=") + date_epoch);

    std::vector<char*> argv{const_cast<char*>(ZELM_TOOL)}, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = (dir / ".stdout").string(), err = (dir / ".stderr").string();
    const pid_t pid = fork();
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec.
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
      if (!input.empty()) {
        const int i = ::open(input.c_str(), O_RDONLY);
        if (i < 0 || dup2(i, 0) < 0) _exit(126);
      }
      if (limits.address_space) {
        const rlimit l{limits.address_space, limits.address_space};
        if (setrlimit(RLIMIT_AS, &l) != 0) _exit(126);
      }
      if (limits.file_size) {
        const rlimit l{limits.file_size, limits.file_size};
        if (setrlimit(RLIMIT_FSIZE, &l) != 0) _exit(126);
      }
      execve(ZELM_TOOL, argv.data(), envp.data());
      _exit(127);
    }
    EXPECT_GT(pid, 0);
    return pid;
  }

  Result finish(pid_t pid) {
    Result r;
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = file_bytes(dir / ".stdout").value_or("");
    r.err = file_bytes(dir / ".stderr").value_or("");
    fs::remove(dir / ".stdout");
    fs::remove(dir / ".stderr");
    return r;
  }

  Result run(const std::vector<std::string>& args, const char* date_epoch = nullptr, Limits limits = {}) {
    return finish(start(args, date_epoch, limits));
  }
#else
  // Windows has no such limits. The tool's text lines end in CR LF there;
  // the checks compare the text.
  Result run(const std::vector<std::string>& args, const char* date_epoch = nullptr, Limits = {}) {
    Result r;
    // Fresh names outside the test folder for every run: Wine lets go of a
    // child's files a moment after the child has ended.
    static int runs = 0;
    const std::string stem = dir.filename().string() + "-" + std::to_string(++runs);
    const fs::path out = dir.parent_path() / (stem + ".stdout"), err = dir.parent_path() / (stem + ".stderr");
    r.status = run_program(ZELM_TOOL, args,
                           {{"SOURCE_DATE_EPOCH", date_epoch ? std::optional<std::string>(date_epoch) : std::nullopt}},
                           out, err);
    EXPECT_NE(r.status, -1) << ZELM_TOOL;
    for (auto [file, text] : {std::pair{&out, &r.out}, std::pair{&err, &r.err}}) {
      *text = file_bytes(*file).value_or("");
      for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
      std::error_code ignored;
      fs::remove(*file, ignored);
    }
    return r;
  }
#endif

  // The files in the test folder, to see that nothing is left behind.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// What the editor itself writes for `file` as a database, for comparison.
Bytes expected_pdb(const Bytes& file, const std::string& name, std::int64_t seconds) {
  static std::int64_t fixed;
  fixed = seconds;
  std::vector<Board> boards;
  EXPECT_EQ(read_board_set(file, boards).result, ReadResult::Read);
  std::ostringstream out;
  export_pdb(out, boards, make_pdb_name_block(name), [] { return fixed; });
  return out.str();
}

TEST_F(ZelmToolTest, InfoListsEveryBoard) {
  const Result r = run({"info", file("three.zbd", three_boards).string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "3 boards\n"
            "0 flags=01 reserved=00 cells=12\n"
            "1 flags=FF reserved=AB cells=0\n"
            "2 flags=80 reserved=FF cells=36\n");
  EXPECT_EQ(r.err, "");

  // A count of 0 loads, as in the editor, as one blank board.
  EXPECT_EQ(run({"info", file("empty.zbd", count(0)).string()}).out, "1 board\n0 flags=FF reserved=FF cells=0\n");
}

TEST_F(ZelmToolTest, InfoRejectsWhatTheEditorRejectsInOneLine) {
  const struct {
    const char* name;
    const char* bytes;  // null: no such file
    std::size_t size;
    const char* reason;
  } cases[] = {
      {"missing.zbd", nullptr, 0, "cannot open: No such file or directory"},
      {"empty.zbd", "", 0, "too short to hold a board count, not a board set file"},
      {"one.zbd", "\x00", 1, "too short to hold a board count, not a board set file"},
      {"cut.zbd", "\x00\x02\xFF\xFF", 4, "That's not a good file, chief."},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / c.name;
    if (c.bytes) put_file(path, Bytes(c.bytes, c.size));
    const Result r = run({"info", path.string()});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "zelm-tool: " + path.string() + ": " + c.reason + "\n");
  }
}

TEST_F(ZelmToolTest, ExportToBinWritesTheFileItsOwnBytes) {
  const fs::path in = file("three.zbd", three_boards);
  Result r = run({"export", in.string(), (dir / "copy.bin").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(file_bytes(dir / "copy.bin").value_or(""), three_boards);

  // Exporting a file onto itself leaves it whole.
  const fs::path same = file("same.BIN", three_boards);
  r = run({"export", same.string(), same.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(same).value_or(""), three_boards);
  EXPECT_EQ(listing(), (std::vector<std::string>{"copy.bin", "same.BIN", "three.zbd"}));

  // What the editor's Save writes after its Open, whatever IN holds: a
  // count of 0 is its one blank board, bytes after the last board are not
  // part of the set, and IN that is a second name of OUT gives them too.
  const Bytes tail = three_boards + "bytes after the boards";
  const struct {
    const char* name;
    Bytes in, out;
    bool linked;
  } cases[] = {
      {"count 0", count(0) + "zz", count(1) + block(0xFF, 0xFF, 0), false},
      {"bytes after the boards", tail, three_boards, false},
      {"OUT a second name of IN", tail, three_boards, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = file("source.zbd", c.in), target = dir / "target.bin";
    fs::remove(target);
    if (c.linked) fs::create_hard_link(source, target);
    r = run({"export", source.string(), target.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(target).value_or(""), c.out);
    if (c.linked) {
      EXPECT_EQ(file_bytes(source).value_or(""), c.out);
    }
  }
}

TEST_F(ZelmToolTest, ExportToPdbTakesItsNameAndDateFromOptionsOrEnvironment) {
  const std::string long_stem = "a-board-set-with-a-name-longer-than-the-field";
  const fs::path in = file("castle.zbd", three_boards);
  const fs::path long_in = file(long_stem + ".zbd", three_boards);
  const struct {
    std::vector<std::string> options;
    const char* date_epoch;
    fs::path in;
    std::string name;
    std::int64_t seconds;
  } cases[] = {
      {{"--name", "Castle Levels", "--time", "0"}, nullptr, in, "Castle Levels", 0},
      {{"--time=1700000000", "--name=x"}, nullptr, in, "x", 1700000000},
      {{"--name", std::string(31, 'n'), "--time", "7"}, nullptr, in, std::string(31, 'n'), 7},
      {{}, "1234567890", in, "castle", 1234567890},
      {{"--time", "5"}, "1234567890", in, "castle", 5},
      {{}, "0", long_in, long_stem.substr(0, 31), 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"export", c.in.string(), (dir / "out.pdb").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = run(args, c.date_epoch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(dir / "out.pdb").value_or(""), expected_pdb(three_boards, c.name, c.seconds)) << c.name;
  }
}

TEST_F(ZelmToolTest, ExportToPdbWithoutADateReadsTheClock) {
  using namespace std::chrono;
  const auto now = [] { return duration_cast<seconds>(system_clock::now().time_since_epoch()).count(); };
  const std::int64_t before = now();
  ASSERT_EQ(run({"export", file("c.zbd", three_boards).string(), (dir / "c.pdb").string()}).status, 0);
  const std::int64_t after = now();
  const Bytes out = file_bytes(dir / "c.pdb").value_or("");
  ASSERT_GE(out.size(), 40u);
  std::uint32_t date = 0;
  for (int i = 36; i < 40; ++i) date = date << 8 | static_cast<std::uint8_t>(out[i]);
  EXPECT_GE(date, static_cast<std::uint32_t>(before + palm_epoch_offset));
  EXPECT_LE(date, static_cast<std::uint32_t>(after + palm_epoch_offset));
}

// A failed export leaves OUT as it was and no temporary file beside it.
TEST_F(ZelmToolTest, AFailedExportLeavesOutUntouched) {
  const fs::path good = file("good.zbd", three_boards);
  const fs::path cut = file("cut.zbd", three_boards.substr(0, 200));
  const fs::path old = file("old.bin", "old bytes");
  fs::create_directory(dir / "folder.bin");
  const struct {
    const char* name;
    fs::path in, out;
    const char* date_epoch;
    int status;
  } cases[] = {
      {"IN cut short", cut, old, nullptr, 1},
      {"IN missing", dir / "nope.zbd", old, nullptr, 1},
      {"OUT in a missing folder", good, dir / "no" / "x.bin", nullptr, 1},
      {"OUT under a file", good, old / "x.bin", nullptr, 1},
      {"OUT a folder", good, dir / "folder.bin", nullptr, 1},
  };
  const Bytes old_pdb = "an old database";
  put_file(dir / "old.pdb", old_pdb);
  const std::vector<std::string> before = listing();
  for (const auto& c : cases) {
    const Result r = run({"export", c.in.string(), c.out.string()}, c.date_epoch);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_EQ(listing(), before) << c.name;
  }
  EXPECT_EQ(file_bytes(old).value_or(""), "old bytes");
  EXPECT_EQ(file_bytes(dir / "old.pdb").value_or(""), old_pdb);
  EXPECT_TRUE(fs::is_empty(dir / "folder.bin"));
}

// OUT reached through a symbolic link, a chain of them or a link to a file
// not there yet: the file the link names gets the bytes, whole, and the
// links stay links. A second (hard) name of OUT sees the new bytes too.
TEST_F(ZelmToolTest, ExportThroughALinkWritesTheFileItNames) {
  const fs::path in = file("three.zbd", three_boards);
  std::string no_symlinks;
  const auto cases = link_cases::make(dir / "out", "old bytes", no_symlinks);
  for (const link_cases::LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = link_cases::tree(dir / "out");
    const Result r = run({"export", in.string(), c.write.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    link_cases::expect_written(c, three_boards, dir / "out", before);
  }
  if (!no_symlinks.empty()) GTEST_SKIP() << "only the hard link was tried: this system made no symbolic link (" << no_symlinks << ")";
}

// Paths longer than the 259 characters of Windows's old limit, for IN and
// OUT alike.
TEST_F(ZelmToolTest, PathsOf300CharactersAreReadAndWritten) {
  // The folder stays under 250 characters, where the test's own listing
  // and clean-up work on every system; the names make up the rest.
  std::string folder = dir.string() + "/";
  ASSERT_LT(folder.size(), 200u);
  folder += std::string(240 - folder.size(), 'd') + "/";
  fs::create_directories(folder);
  const auto long_path = [&](char c, const char* extension) {
    return fs::path(folder + std::string(300 - folder.size() - 4, c) + extension);
  };
  const fs::path in = long_path('i', ".zbd"), out = long_path('o', ".bin");
  ASSERT_EQ(in.string().size(), 300u);
  put_file(in, three_boards);
  Result r = run({"info", in.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 9), "3 boards\n");
  r = run({"export", in.string(), out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(out).value_or(""), three_boards);
  // Again, over the file it made.
  r = run({"export", in.string(), out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(out).value_or(""), three_boards);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{in.filename().string(), out.filename().string()}));
}

// What Windows itself holds against replacing OUT: another program that has
// it open without sharing it, or its read-only attribute. The one line names
// OUT and the reason; OUT stays as it was.
TEST_F(ZelmToolTest, AnOutThatWindowsWillNotReplaceIsNamedWithTheReason) {
#ifndef _WIN32
  GTEST_SKIP() << "files held open by another program and the read-only attribute are Windows's";
#else
  const fs::path in = file("three.zbd", three_boards);
  const fs::path out = file("old.bin", "old bytes");
  const HANDLE other =
      CreateFileW(out.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Result r = run({"export", in.string(), out.string()});
  CloseHandle(other);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelm-tool: " + out.string() + ": cannot replace it: The file is in use by another program\n");
  EXPECT_EQ(file_bytes(out).value_or(""), "old bytes");

  ASSERT_TRUE(SetFileAttributesW(out.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  r = run({"export", in.string(), out.string()});
  SetFileAttributesW(out.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelm-tool: " + out.string() + ": cannot replace it: The file is read-only\n");
  EXPECT_EQ(file_bytes(out).value_or(""), "old bytes");
  EXPECT_EQ(listing(), (std::vector<std::string>{"old.bin", "three.zbd"}));
#endif
}

// A malformed date in the environment is a wrong argument that names the
// variable, and nothing is written.
TEST_F(ZelmToolTest, AMalformedSourceDateEpochIsAUsageError) {
  const fs::path in = file("in.zbd", three_boards);
  const fs::path out = file("old.pdb", "an old database");
  for (const char* value : {"12 o'clock", "-1", "", " 5", "5 ", "1e9", "0x10", "99999999999999999999"}) {
    const Result r = run({"export", in.string(), out.string()}, value);
    EXPECT_EQ(r.status, 2) << "'" << value << "'";
    EXPECT_EQ(r.err.rfind("zelm-tool: SOURCE_DATE_EPOCH ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(std::string("'") + value + "'"), std::string::npos) << r.err;
  }
  EXPECT_EQ(file_bytes(out).value_or(""), "an old database");
  EXPECT_EQ(listing(), (std::vector<std::string>{"in.zbd", "old.pdb"}));
}

TEST_F(ZelmToolTest, HelpNamesEveryCommandAndOption) {
  constexpr bool has_render = ZELM_TOOL_HAS_RENDER;
  for (const char* help : {"--help", "-h", "help"}) {
    const Result r = run({help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.rfind("Usage: zelm-tool", 0), 0u) << help;
    for (const char* part : {"info FILE", "export IN OUT", "--name NAME", "--time SECONDS", "--version", "text IN",
                             "build TEXT OUT", "diff A B", "merge BASE OURS THEIRS -o OUT", "stats IN [--json]"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
    if (has_render) {
      for (const char* part : {"render IN OUT.png", "--board N", "--zoom Z"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(r.out.find("--palette"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

// render (a program of its own that zelm-tool starts where Qt is shared, a
// part of zelm-tool where Qt is built in) names the reason of every wrong
// argument before its usage, and draws what it is given.
TEST_F(ZelmToolTest, RenderNamesTheReasonOfEachUsageError) {
  if (!ZELM_TOOL_HAS_RENDER) GTEST_SKIP() << "built without render";
  const std::string in = file("in.zbd", three_boards).string(), png = (dir / "out.png").string();
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{}, "missing IN and OUT.png"},
      {{in}, "missing OUT.png"},
      {{in, png, "extra.png"}, "too many arguments"},
      {{in, (dir / "out.jpg").string()}, "OUT must end in .png"},
      {{in, png, "--palette", "3"}, "unknown option '--palette'"},
      {{in, png, "--zoom"}, "--zoom needs a value"},
      {{in, png, "--zoom=13"}, "--zoom needs a whole number from 4 to 12: '13'"},
      {{in, png, "--board", "x"}, "--board needs a board number from 0 to 65534: 'x'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << c.reason;
    EXPECT_EQ(r.err.rfind("zelm-tool: render: " + c.reason, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nusage: zelm-tool render"), std::string::npos) << r.err;
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"in.zbd"});

  const Result r = run({"render", in, png, "--board", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(png).value_or("").substr(0, 8), "\x89PNG\r\n\x1A\n");
}

TEST_F(ZelmToolTest, VersionIsTheProjectsVersion) {
  std::ifstream cmake(fs::path(ZELM_SOURCE_DIR) / "CMakeLists.txt");
  const std::string lists{std::istreambuf_iterator<char>(cmake), {}};
  std::smatch version;
  ASSERT_TRUE(std::regex_search(lists, version, std::regex(R"(project\(ZelmEd VERSION ([0-9.]+))")));
  const Result r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zelm-tool " + version[1].str() + "\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ZelmToolTest, WrongArgumentsAreUsageErrors) {
  const std::string in = file("in.zbd", three_boards).string();
  const std::string pdb = (dir / "out.pdb").string(), bin = (dir / "out.bin").string();
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", in, in},
      {"export"},
      {"export", in},
      {"export", in, pdb, bin},
      {"export", in, (dir / "out.txt").string()},
      {"export", in, (dir / "out").string()},
      {"export", in, pdb, "--bogus"},
      {"export", in, pdb, "--time"},
      {"export", in, pdb, "--time", "-1"},
      {"export", in, pdb, "--time", "12x"},
      {"export", in, pdb, "--time", ""},
      {"export", in, pdb, "--time", "99999999999999999999"},
      {"export", in, pdb, "--name", ""},
      {"export", in, pdb, "--name", std::string(32, 'n')},
      {"export", in, bin, "--name", "x"},
      {"export", in, bin, "--time", "0"},
      {"text"},
      {"text", in, in},
      {"build", in},
      {"build", in, pdb},
      {"diff", in},
      {"diff", in, in, in},
      {"merge", in, in, in},
      {"merge", in, in, "-o", bin},
      {"merge", in, in, in, "-o"},
      {"merge", in, in, in, "--bogus", "-o", bin},
      {"stats"},
      {"stats", in, "--csv"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += " '" + a + "'";
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(r.err.rfind("zelm-tool: ", 0), 0u) << shown << ": " << r.err;
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"in.zbd"});
}

// Every command reads its words the way it always has: the first mistake, in
// the order the words stand, is the one line named; an option given twice
// keeps its last value; "--" ends export's and render's options but is an
// unknown option to merge and stats; commands without options take any word
// as a file.
TEST_F(ZelmToolTest, EachCommandReadsItsOptionsByItsOwnRules) {
  const std::string in = file("in.zbd", three_boards).string();
  const std::string pdb = (dir / "out.pdb").string(), bin = (dir / "out.bin").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;  // the start of standard error's first line
  } cases[] = {
      {{"export"}, 2, "zelm-tool: export: missing IN and OUT\n"},
      {{"export", in}, 2, "zelm-tool: export: missing OUT\n"},
      {{"export", in, pdb, "--time"}, 2, "zelm-tool: export: --time needs a value\n"},
      {{"export", in, pdb, "--bogus=3"}, 2, "zelm-tool: export: unknown option '--bogus'\n"},
      {{"export", in, pdb, "-x=3"}, 2, "zelm-tool: export: unknown option '-x=3'\n"},
      {{"export", in, pdb, "--", "--time"}, 2, "zelm-tool: export: too many arguments\n"},
      {{"export", in, pdb, "--time", "--name"}, 2,
       "zelm-tool: export: --time needs seconds since 1970 as a non-negative integer: --name\n"},
      {{"export", in, pdb, "--time", "x", "--name"}, 2, "zelm-tool: export: --name needs a value\n"},
      {{"build", in}, 2, "zelm-tool: build: missing TEXT or OUT\n"},
      {{"diff"}, 2, "zelm-tool: diff: missing A or B\n"},
      {{"merge", in, in, "-o", bin}, 2, "zelm-tool: merge: needs BASE, OURS and THEIRS\n"},
      {{"merge", in, in, in}, 2, "zelm-tool: merge: missing -o OUT\n"},
      {{"merge", in, in, in, "--output"}, 2, "zelm-tool: merge: --output needs a value\n"},
      {{"merge", in, in, in, "--bogus=3", "-o", bin}, 2, "zelm-tool: merge: unknown option '--bogus=3'\n"},
      {{"merge", "--", in, in, in, "-o", bin}, 2, "zelm-tool: merge: unknown option '--'\n"},
      {{"merge", in, in, in, in, "-o"}, 2, "zelm-tool: merge: -o needs a value\n"},
      {{"stats", in, "--json=1"}, 2, "zelm-tool: stats: unknown option '--json=1'\n"},
      {{"stats", "--", in}, 2, "zelm-tool: stats: unknown option '--'\n"},
      {{"stats", "--json"}, 2, "zelm-tool: stats: missing IN\n"},
      {{"info", "--json"}, 1, "zelm-tool: --json: cannot open"},
      {{"text", "--json"}, 2, "zelm-tool: text: unknown option '--json'\n"},
      {{"info", "--", in}, 2, "zelm-tool: info: too many arguments\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " '" + a + "'";
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << shown << ": " << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.err.substr(std::min(c.line.size(), r.err.size())), "Try 'zelm-tool --help' for more information.\n")
          << shown;
    }
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"in.zbd"});

  // Given twice, an option keeps its last value, whichever way it is written.
  Result r = run({"export", in, pdb, "--name", "first", "--name=second", "--time=1", "--time", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(pdb).value_or(""), expected_pdb(three_boards, "second", 2));
  r = run({"merge", in, in, in, "-o", bin, "--output", (dir / "last.bin").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(dir / "last.bin").value_or(""), three_boards);
  EXPECT_FALSE(fs::exists(bin));
  r = run({"stats", in, "--json", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{", 0), 0u) << r.out;

  // After "--" a file may start with '-': run from the test folder, so that
  // the name is the word itself.
  file("-dashed.zbd", three_boards);
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  r = run({"export", "--time", "3", "--", "-dashed.zbd", "out.pdb"});
  fs::current_path(was);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(pdb).value_or(""), expected_pdb(three_boards, "-dashed", 3));
}

// --- Version control and pipelines ---------------------------------------

// Three boards with one cell changed in the second; and the three with a
// board inserted at the front.
const Bytes three_changed = count(3) + block(0x00, 0x01, 12) + block(0xAB, 0xFF, 1) + block(0xFF, 0x80, 36);
const Bytes four_inserted = count(4) + block(0x11, 0x22, 5) + three_boards.substr(2);

TEST_F(ZelmToolTest, TextAndBuildGiveBackTheSameBytes) {
  const fs::path in = file("three.zbd", three_boards);
  const Result text = run({"text", in.string()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.substr(0, text.out.find('\n', text.out.find("zelmor-board ")) + 1),
            "zelmor-boards 3\nboard 0  flags 01  reserved 00\nzelmor-board 00 01\n");
  const fs::path txt = file("three.txt", text.out);
  const Result build = run({"build", txt.string(), (dir / "back.zbd").string()});
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(file_bytes(dir / "back.zbd").value_or(""), three_boards);

  // A line that cannot be read is named; nothing is written, an old file stays.
  Bytes bad = text.out;
  bad.replace(bad.find("zelmor-board AB FF\n") + 19, 2, "XY");
  const fs::path bad_txt = file("bad.txt", bad);
  const Bytes old = "old bytes";
  const fs::path out = file("out.zbd", old);
  const Result r = run({"build", bad_txt.string(), out.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zelm-tool: " + bad_txt.string() +
                       ": line 19: cell 0,0 of board 1 must be two hex digits, not \"XY\"; nothing written\n");
  EXPECT_EQ(file_bytes(out).value_or(""), old);
}

TEST_F(ZelmToolTest, DiffEndsWithZeroOneOrTwoAsDiffDoes) {
  const std::string a = file("a.zbd", three_boards).string();
  const std::string same = file("same.zbd", three_boards).string();
  const std::string changed = file("changed.zbd", three_changed).string();
  const std::string inserted = file("inserted.zbd", four_inserted).string();
  const std::string cut = file("cut.zbd", count(2)).string();

  Result r = run({"diff", a, same});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  r = run({"diff", a, changed});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, a + " -> " + changed + ": 3 -> 3 boards; 0 added, 0 removed, 0 moved, 1 changed\n" +
                       "changed board 1 -> 1\n  0,0: FF -> 10\n");
  r = run({"diff", a, inserted});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "added board 0\n");
  r = run({"diff", a, cut});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zelm-tool: " + cut + ": That's not a good file, chief.\n");

  // As git's external diff: seven arguments, a new file as /dev/null, and 0
  // for a difference.
  r = run({"diff", "boards/a.zbd", "/dev/null", ".", ".", inserted, "abc", "100644"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n', r.out.find('\n') + 1)),
            "diff --zelm-tool a/boards/a.zbd b/boards/a.zbd\n"
            "a/boards/a.zbd -> b/boards/a.zbd: 0 -> 4 boards; 4 added, 0 removed, 0 moved, 0 changed");
}

TEST_F(ZelmToolTest, MergeWritesTheMergedSetAndReportsConflicts) {
  const std::string base = file("base.zbd", three_boards).string();
  const std::string ours = file("ours.zbd", four_inserted).string();
  const std::string theirs = file("theirs.zbd", three_changed).string();
  const std::string out = (dir / "out.zbd").string();
  Result r = run({"merge", base, ours, theirs, "-o", out});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(file_bytes(out).value_or(""), count(4) + block(0x11, 0x22, 5) + three_changed.substr(2));

  // A cell changed differently on both sides: ours' value, and a report.
  Bytes other = three_changed;
  other[2 + 110 + 2] = '\x24';
  const std::string conflicting = file("other.zbd", other).string();
  r = run({"merge", base, conflicting, theirs, "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "conflict: board 1 (board 1 of the base), 0,0: base FF, ours 24, theirs 10\n"
            "zelm-tool merge: 1 conflict; " + out + " holds ours' value for each\n");
  EXPECT_EQ(file_bytes(out).value_or(""), other);

  // Trouble: OUT stays as it was.
  r = run({"merge", base, file("cut.zbd", count(1)).string(), theirs, "-o", out});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(file_bytes(out).value_or(""), other);
}

TEST_F(ZelmToolTest, AGameDatabaseReadsAsItsBoardSet) {
  const fs::path pdb = file("game.pdb", expected_pdb(three_boards, "game", 0));
  Result r = run({"export", pdb.string(), (dir / "back.zbd").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(dir / "back.zbd").value_or(""), three_boards);
  EXPECT_EQ(run({"text", pdb.string()}).out, run({"text", file("three.zbd", three_boards).string()}).out);

  Bytes memo = expected_pdb(three_boards, "memo", 0);
  memo.replace(60, 8, "TEXtREAd");
  const fs::path other = file("memo.PDB", memo);
  r = run({"export", other.string(), (dir / "no.zbd").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelm-tool: " + other.string() +
                       ": not a Zelmor board database: its type is 'TEXt' and its creator 'REAd', not 'Zbrd' and "
                       "'Zlmr'\n");
  EXPECT_FALSE(fs::exists(dir / "no.zbd"));
}

TEST_F(ZelmToolTest, StatsCountsThePackAsTextAndJson) {
  const std::string in = file("in.zbd", three_boards + block(0x00, 0x01, 12)).string();
  Result r = run({"stats", in});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("board 0  flags 01 (50 Points)  bricks 12  empty 96  kinds 1:3 2:3 3:2 4:2 5:2  palettes 0:12\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("pack: 3 boards, 1 empty, 0 exact copies, 0 near copies"), std::string::npos) << r.out;
  r = run({"stats", "--json", in});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"format\":\"zelm-stats\",\"version\":2,\"board_count\":3,", 0), 0u) << r.out;
}

// A file that counts no boards is one blank board for every command, as in
// the editor; its text says so and builds back to its two bytes.
TEST_F(ZelmToolTest, ACountOfZeroIsOneBlankBoardForEveryCommand) {
  const std::string zero = file("zero.zbd", count(0)).string();
  const std::string blank = file("blank.zbd", count(1) + block(0xFF, 0xFF, 0)).string();
  const std::string painted = file("painted.zbd", count(1) + block(0xFF, 0xFF, 1)).string();

  Result r = run({"text", zero});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zelmor-boards 0\n# A count of 0: the editor opens this file as one blank board (flags FF, "
                   "reserved FF, every cell FF).\n");
  const std::string txt = file("zero.txt", r.out).string();
  r = run({"build", txt, (dir / "back.zbd").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(dir / "back.zbd").value_or(""), count(0));

  r = run({"stats", zero});
  EXPECT_NE(r.out.find("pack: 1 boards, 1 empty,"), std::string::npos) << r.out;
  EXPECT_EQ(run({"diff", zero, blank}).status, 0);
  r = run({"diff", zero, painted});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "changed board 0 -> 0\n  0,0: FF -> 10\n");
  r = run({"merge", zero, painted, zero, "-o", (dir / "merged.zbd").string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(file_bytes(dir / "merged.zbd").value_or(""), count(1) + block(0xFF, 0xFF, 1));
}

// The one-line form, which git compares: one line per board, no numbers.
TEST_F(ZelmToolTest, TextInOneLinePerBoardBuildsBackToTheSameBytes) {
  const std::string in = file("three.zbd", three_boards).string();
  const Result r = run({"text", "--one-line", in});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
  EXPECT_EQ(r.out.substr(0, r.out.find("  ", r.out.find("reserved"))), "zelmor-boards 3\nflags 01  reserved 00");
  const std::string txt = file("three.txt", r.out).string();
  const Result b = run({"build", txt, (dir / "back.zbd").string()});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(file_bytes(dir / "back.zbd").value_or(""), three_boards);
}

// A text saved by a Windows editor starts with a byte-order mark and ends
// its lines in CR LF.
TEST_F(ZelmToolTest, ATextWithAByteOrderMarkBuilds) {
  std::string text = run({"text", file("three.zbd", three_boards).string()}).out;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
  const Result r = run({"build", file("bom.txt", "\xEF\xBB\xBF" + text).string(), (dir / "back.zbd").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(dir / "back.zbd").value_or(""), three_boards);
}

// merge writes a board set file: an OUT named like a database is refused
// before anything is read or written.
TEST_F(ZelmToolTest, MergeRefusesADatabaseAsOut) {
  const std::string in = file("in.zbd", three_boards).string();
  for (const char* out : {"out.pdb", "OUT.PDB"}) {
    const Result r = run({"merge", in, in, in, "-o", (dir / out).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zelm-tool: merge: OUT is a board set file; make a .pdb of it with export\n"
                     "Try 'zelm-tool --help' for more information.\n");
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"in.zbd"});
}

// As version control's merge driver: --path names the pack in every
// message instead of the temporary files, and a base of no bytes (both
// branches added the pack) is a set of no boards.
TEST_F(ZelmToolTest, MergeNamesThePackAndTakesAnEmptyBase) {
  const std::string base = file(".merge_file_a1", three_boards).string();
  Bytes ours_bytes = three_boards, theirs_bytes = three_boards;
  ours_bytes[2 + 110 + 2] = '\x24';
  theirs_bytes[2 + 110 + 2] = '\x25';
  const std::string ours = file(".merge_file_b2", ours_bytes).string();
  const std::string theirs = file(".merge_file_c3", theirs_bytes).string();
  Result r = run({"merge", base, ours, theirs, "-o", ours, "--path", "packs/castle.zbd"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "conflict: board 1 (board 1 of the base), 0,0: base FF, ours 24, theirs 25\n"
                   "zelm-tool merge: 1 conflict; packs/castle.zbd holds ours' value for each\n");
  EXPECT_EQ(r.err, "");

  const std::string cut = file(".merge_file_d4", count(2)).string();
  r = run({"merge", base, ours, cut, "-o", ours, "--path", "packs/castle.zbd"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zelm-tool: packs/castle.zbd (theirs): That's not a good file, chief.\n");

  // Both branches added the pack: the same, or with different boards.
  const std::string empty = file(".merge_file_e5", "").string();
  const std::string out = (dir / "out.zbd").string();
  r = run({"merge", empty, theirs, theirs, "-o", out, "--path", "castle.zbd"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(out).value_or(""), theirs_bytes);
  r = run({"merge", empty, file("one.zbd", count(1) + block(1, 2, 3)).string(), theirs, "-o", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(out).value_or(""), count(4) + block(1, 2, 3) + theirs_bytes.substr(2));
  // An empty OURS or THEIRS is no board set.
  r = run({"merge", base, empty, theirs, "-o", out, "--path", "castle.zbd"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zelm-tool: castle.zbd (ours): too short to hold a board count, not a board set file\n");
}

#ifndef _WIN32
// Reading from /dev/zero, limits on memory and file size, and signals exist
// on POSIX systems only.

// The largest set a file holds: 65535 boards, each one different.
Bytes full_set() {
  Bytes bytes = count(65535);
  bytes.reserve(2 + 110 * 65535);
  for (long k = 0; k < 65535; ++k)
    for (int i = 0; i < 110; ++i) bytes += static_cast<char>((k * 7 + i * 13) & 0xFF);
  return bytes;
}

const std::string full_info_head = "65535 boards\n0 flags=0D reserved=00 cells=";

// The tool reads what a board set can hold and no more: what follows, however
// much, costs neither time nor memory. The address space is capped far below
// the input, so reading it whole would fail.
TEST_F(ZelmToolTest, ReadingStopsAtWhatABoardSetHolds) {
  const Bytes full = full_set();
  const fs::path big = file("big.zbd", full);
  // A gigabyte after the boards, sparse so that the test writes little.
  fs::resize_file(big, std::uintmax_t{1} << 30);
  const Limits small{address_space_limits_work ? rlim_t{64} << 20 : 0, 0};

  Result r = run({"info", big.string()}, nullptr, small);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind(full_info_head, 0), 0u);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 65536);

  r = run({"export", big.string(), (dir / "out.bin").string()}, nullptr, small);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(dir / "out.bin").value_or(""), full);

  // A file without end: count 0, one blank board.
  r = run({"info", "/dev/zero"}, nullptr, small);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 board\n0 flags=FF reserved=FF cells=0\n");

  // A pipe fed far more than a set: the tool takes what it needs and goes.
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  signal(SIGPIPE, SIG_IGN);
  std::size_t fed = 0;
  const std::size_t offered = std::size_t{256} << 20;
  std::thread feeder([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t at = 0; at < offered;) {
      const std::size_t size = std::min<std::size_t>(65536, offered - at);
      const Bytes chunk = at < full.size() ? full.substr(at, size) : Bytes(size, '\x5A');
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
      fed = at;
    }
    ::close(fd);
  });
  r = run({"info", fifo.string()}, nullptr, small);
  feeder.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind(full_info_head, 0), 0u);
  EXPECT_LT(fed, offered / 2);
  signal(SIGPIPE, SIG_DFL);
}

// Whatever allocation fails, wherever, the tool ends with one line and
// status 1, and OUT stays as it was: never an abort.
TEST_F(ZelmToolTest, RunningOutOfMemoryEndsInOneLine) {
  if (!address_space_limits_work) GTEST_SKIP() << "built with AddressSanitizer, which needs all address space";
  const Bytes full = full_set();
  const fs::path in = file("big.zbd", full);
  const fs::path out = file("out.bin", "old bytes");
  // The least address space in which the tool starts at all, to the KiB;
  // from there, fine steps first, where the first allocations fail.
  rlim_t low = 1, high = 1 << 20;
  while (low < high) {
    const rlim_t mid = (low + high) / 2;
    if (run({"--version"}, nullptr, {mid << 10, 0}).status == 0) high = mid;
    else low = mid + 1;
  }
  std::vector<rlim_t> limits;
  for (rlim_t kib = 0; kib < 1024; kib += 32) limits.push_back((low + kib) << 10);
  for (rlim_t mib = 1; mib <= 24; ++mib) limits.push_back((low << 10) + (mib << 20));
  int failed = 0;
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    const Result r = run({"export", in.string(), out.string()}, nullptr, {limit, 0});
    ASSERT_EQ(r.signal, 0) << r.err;
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
    if (r.status == 1) {
      ++failed;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.err.rfind("zelm-tool: ", 0), 0u) << r.err;
      EXPECT_EQ(file_bytes(out).value_or(""), "old bytes");
    } else {
      EXPECT_EQ(file_bytes(out).value_or(""), full);
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"big.zbd", "out.bin"}));
  }
  EXPECT_GT(failed, 0) << "no limit was small enough to fail";
}

// A file size limit makes the write fail: one line, status 1, OUT whole.
TEST_F(ZelmToolTest, AFileSizeLimitIsAWriteError) {
  const fs::path in = file("big.zbd", full_set());
  const fs::path out = file("out.bin", "old bytes");
  for (const char* name : {"out.bin", "new.bin"}) {
    const fs::path target = dir / name;
    const Result r = run({"export", in.string(), target.string()}, nullptr, {0, 1u << 20});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelm-tool: " + target.string() + ": cannot write: File too large\n");
  }
  EXPECT_EQ(file_bytes(out).value_or(""), "old bytes");
  EXPECT_EQ(listing(), (std::vector<std::string>{"big.zbd", "out.bin"}));
}

// A hard-linked OUT is written in place; when the disk fills up partway
// its old bytes are put back, under both names.
TEST_F(ZelmToolTest, AFullDiskPutsAHardLinkedOutBack) {
  const fs::path in = file("big.zbd", full_set());
  const fs::path out = file("out.bin", "old bytes"), other = dir / "other.bin";
  fs::create_hard_link(out, other);
  const Result r = run({"export", in.string(), other.string()}, nullptr, {0, 1u << 20});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelm-tool: " + other.string() + ": cannot write: File too large\n");
  EXPECT_EQ(file_bytes(out).value_or(""), "old bytes");
  EXPECT_EQ(fs::hard_link_count(out), 2u);
  EXPECT_EQ(listing(), (std::vector<std::string>{"big.zbd", "other.bin", "out.bin"}));
}

// Whether `pid` holds a file open for writing in `folder` other than `except`.
bool writes_into(pid_t pid, const fs::path& folder, const fs::path& except) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(fds.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string t(target, static_cast<std::size_t>(n));
    if (t.rfind(folder.string() + "/", 0) == 0 && t != except.string() && t.find("/.std") == std::string::npos)
      found = true;
  }
  closedir(d);
  return found;
}

// SIGINT or SIGTERM while OUT is being written leaves OUT as it was (or
// whole and new, when the signal came too late) and no file beside it.
TEST_F(ZelmToolTest, ASignalDuringTheWriteLeavesNoStrayFile) {
  const Bytes full = full_set();
  const fs::path in = file("big.zbd", full);
  const fs::path out = file("out.bin", "old bytes");
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    bool stopped = false;
    for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
      put_file(out, "old bytes");
      const pid_t pid = start({"export", in.string(), out.string()});
      // Waits for the new file to be open, then stops the tool at once.
      for (int spin = 0; spin < 2000000 && !writes_into(pid, dir, in); ++spin) {
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
          break;
      }
      kill(pid, sig);
      const Result r = finish(pid);
      stopped = r.signal == sig;
      const Bytes now = file_bytes(out).value_or("");
      if (stopped) EXPECT_EQ(now, "old bytes");
      else EXPECT_TRUE(r.status == 0 && now == full) << r.status << " " << r.signal << " " << r.err;
      EXPECT_EQ(listing(), (std::vector<std::string>{"big.zbd", "out.bin"}));
    }
    EXPECT_TRUE(stopped) << "the signal never came during the write";
  }
}

// "-" is standard input for text and build, standard output for build's
// OUT and merge's -o; merge then lists its conflicts on standard error.
TEST_F(ZelmToolTest, StandardInputAndOutputStandForFiles) {
  input = file("three.zbd", three_boards);
  Result r = run({"text", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Bytes text = r.out;
  EXPECT_EQ(text, run({"text", input.string()}).out);
  input = file("three.txt", text);
  r = run({"build", "-", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, three_boards);
  input.clear();

  const std::string base = file("base.zbd", three_boards).string();
  Bytes ours_bytes = three_boards, theirs_bytes = three_boards;
  ours_bytes[2 + 2] = '\x24';
  theirs_bytes[2 + 2] = '\x25';
  r = run({"merge", base, file("ours.zbd", ours_bytes).string(), file("theirs.zbd", theirs_bytes).string(), "-o", "-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ours_bytes);
  EXPECT_EQ(r.err, "conflict: board 0 (board 0 of the base), 0,0: base 10, ours 24, theirs 25\n"
                   "zelm-tool merge: 1 conflict; standard output holds ours' value for each\n");
}

// build holds one line at most, and a line only as long as a line of a
// text can be: endless input without a line end is refused at once, with
// its line's number, in little memory.
TEST_F(ZelmToolTest, BuildRefusesALineLongerThanAnyAtOnce) {
  const Limits small{address_space_limits_work ? rlim_t{64} << 20 : 0, 0};
  Result r = run({"build", "/dev/zero", (dir / "out.zbd").string()}, nullptr, small);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("zelm-tool: /dev/zero: line 1: longer than any line of a board set text", 0), 0u) << r.err;
  input = file("long.txt", "zelmor-boards 1\n" + Bytes(1 << 20, 'x') + "\n");
  r = run({"build", "-", (dir / "out.zbd").string()}, nullptr, small);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("zelm-tool: standard input: line 2: longer than any line", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.zbd"));
}

// The README's lines for git, in a real repository: git log -p shows a
// board inserted at the front of 2,000 as that board's line; a merge of
// in-place edits of a pack of blank boards keeps each on its board; the
// driver's messages name the pack; both branches adding the same pack
// merge cleanly.
TEST_F(ZelmToolTest, TheReadmesGitLinesWorkInARealRepository) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  const fs::path repo = dir / "repo";
  fs::create_directory(repo);
  const std::string tool_dir = fs::path(ZELM_TOOL).parent_path().string();
  // A shell line in the repository, with zelm-tool on the PATH and no
  // settings of this machine's user.
  auto sh = [&](const std::string& line) {
    const std::string command = "cd '" + repo.string() + "' && export PATH='" + tool_dir + "':\"$PATH\" " +
                                "GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t " +
                                "GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t && { " + line +
                                "; } >'" + (dir / ".git-out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes(dir / ".git-out").value_or("")};
  };
  auto git = [&](const std::string& args) { return sh("git " + args); };
  ASSERT_EQ(git("init -q -b main").first, 0);
  // The lines as the README gives them.
  std::ifstream readme(fs::path(ZELM_SOURCE_DIR) / "README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  const std::size_t from = text.find("echo '*.zbd diff=zelm merge=zelm' >> .gitattributes");
  ASSERT_NE(from, std::string::npos);
  std::istringstream lines(text.substr(from, text.find("```", from) - from));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const auto [status, out] = sh(line);
    ASSERT_EQ(status, 0) << line << ": " << out;
  }

  const Bytes blank = block(0xFF, 0xFF, 0);
  auto pack = [&](int boards, int painted_board, int cell) {
    Bytes bytes = count(static_cast<unsigned>(boards));
    for (int i = 0; i < boards; ++i) {
      Bytes b = blank;
      if (i == painted_board) b[static_cast<std::size_t>(2 + cell)] = '\x10';
      bytes += b;
    }
    return bytes;
  };
  // Three blank boards; ours paints board 0, theirs board 1.
  put_file(repo / "castle.zbd", pack(3, -1, 0));
  ASSERT_EQ(sh("git add . && git commit -qm base").first, 0);
  ASSERT_EQ(git("checkout -qb theirs").first, 0);
  put_file(repo / "castle.zbd", pack(3, 1, 5));
  ASSERT_EQ(git("commit -qam theirs").first, 0);
  ASSERT_EQ(git("checkout -q main").first, 0);
  put_file(repo / "castle.zbd", pack(3, 0, 0));
  ASSERT_EQ(git("commit -qam ours").first, 0);
  auto [status, out] = git("merge -q --no-edit theirs");
  EXPECT_EQ(status, 0) << out;
  Bytes both = pack(3, 0, 0);
  both[2 + 110 + 2 + 5] = '\x10';
  EXPECT_EQ(file_bytes(repo / "castle.zbd").value_or(""), both);

  // A cell painted differently on both sides: the message names the pack.
  ASSERT_EQ(git("checkout -qb other").first, 0);
  Bytes other = both;
  other[2 + 2 + 7] = '\x21';
  put_file(repo / "castle.zbd", other);
  ASSERT_EQ(git("commit -qam other").first, 0);
  ASSERT_EQ(git("checkout -q main").first, 0);
  Bytes mine = both;
  mine[2 + 2 + 7] = '\x22';
  put_file(repo / "castle.zbd", mine);
  ASSERT_EQ(git("commit -qam mine").first, 0);
  std::tie(status, out) = git("merge -q --no-edit other");
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("zelm-tool merge: 1 conflict; castle.zbd holds ours' value for each"), std::string::npos) << out;
  EXPECT_EQ(out.find(".merge_file"), std::string::npos) << out;
  ASSERT_EQ(git("merge --abort").first, 0);

  // Both branches add the same new pack.
  ASSERT_EQ(git("checkout -qb added").first, 0);
  put_file(repo / "new.zbd", pack(2, 1, 3));
  ASSERT_EQ(sh("git add new.zbd && git commit -qm added").first, 0);
  ASSERT_EQ(git("checkout -q main").first, 0);
  put_file(repo / "new.zbd", pack(2, 1, 3));
  ASSERT_EQ(sh("git add new.zbd && git commit -qm added-too").first, 0);
  std::tie(status, out) = git("merge -q --no-edit added");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(file_bytes(repo / "new.zbd").value_or(""), pack(2, 1, 3));

  // A board inserted at the front of 2,000: git log -p shows its line and
  // the count, nothing else.
  Bytes big = count(2000);
  for (int i = 0; i < 2000; ++i) big += block(0xFF, static_cast<std::uint8_t>(i), i % 30);
  put_file(repo / "big.zbd", big);
  ASSERT_EQ(sh("git add big.zbd && git commit -qm big").first, 0);
  put_file(repo / "big.zbd", count(2001) + block(0x01, 0x02, 3) + big.substr(2));
  ASSERT_EQ(git("commit -qam inserted").first, 0);
  std::tie(status, out) = git("log -p -1 --format=");
  EXPECT_EQ(status, 0) << out;
  std::vector<std::string> changed;
  std::istringstream diff(out);
  for (std::string line; std::getline(diff, line);)
    if ((line[0] == '+' || line[0] == '-') && line.rfind("+++", 0) != 0 && line.rfind("---", 0) != 0)
      changed.push_back(line.substr(0, 30));
  EXPECT_EQ(changed, (std::vector<std::string>{"-zelmor-boards 2000", "+zelmor-boards 2001", "+flags 02  reserved 01  10 FF "}))
      << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 4) << out;  // one hunk
}

#else
TEST_F(ZelmToolTest, LimitsAndSignals) {
  GTEST_SKIP() << "reading /dev/zero, memory and file size limits and signals exist on POSIX systems only";
}
#endif

}  // namespace
