// Runs the built zelm-tool as a user would and checks its output, its exit
// status and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/pdb_export.h"
#include "platform/scripted_platform.h"
#include "tests/child_process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

struct Result {
  int status = -1;
  std::string out, err;
};

Bytes read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const Bytes& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Console text with the platform's line ends, as lines ending in LF.
std::string text_of(std::string bytes) {
#ifdef _WIN32
  for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
#endif
  return bytes;
}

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

  void SetUp() override {
    const auto test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("zelm-tool-test-" + std::string(test->name()) + "-" +
                                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ASSERT_TRUE(fs::create_directory(dir));
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path file(const std::string& name, const Bytes& bytes) {
    write_file(dir / name, bytes);
    return dir / name;
  }

  // Runs the tool with `args`; SOURCE_DATE_EPOCH is removed from the
  // environment unless `date_epoch` is given.
  Result run(const std::vector<std::string>& args, const char* date_epoch = nullptr) {
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    Result r;
    r.status = run_program(ZELM_TOOL, args, {{"SOURCE_DATE_EPOCH", date_epoch ? std::optional<std::string>(date_epoch) : std::nullopt}},
                           out, err);
    EXPECT_NE(r.status, -1) << ZELM_TOOL;
    // Text lines end in CR LF on Windows; the checks compare the text.
    r.out = text_of(read_file(out));
    r.err = text_of(read_file(err));
    fs::remove(out);
    fs::remove(err);
    return r;
  }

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
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope(ui);
  std::istringstream in(file);
  EXPECT_EQ(read_board_set(in), 1);
  std::ostringstream out;
  export_pdb(out, make_pdb_name_block(name), [] { return fixed; });
  free_boards();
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
    if (c.bytes) write_file(path, Bytes(c.bytes, c.size));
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
  EXPECT_EQ(read_file(dir / "copy.bin"), three_boards);

  // Exporting a file onto itself leaves it whole.
  const fs::path same = file("same.BIN", three_boards);
  r = run({"export", same.string(), same.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(same), three_boards);
  EXPECT_EQ(listing(), (std::vector<std::string>{"copy.bin", "same.BIN", "three.zbd"}));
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
    EXPECT_EQ(read_file(dir / "out.pdb"), expected_pdb(three_boards, c.name, c.seconds)) << c.name;
  }
}

TEST_F(ZelmToolTest, ExportToPdbWithoutADateReadsTheClock) {
  using namespace std::chrono;
  const auto now = [] { return duration_cast<seconds>(system_clock::now().time_since_epoch()).count(); };
  const std::int64_t before = now();
  ASSERT_EQ(run({"export", file("c.zbd", three_boards).string(), (dir / "c.pdb").string()}).status, 0);
  const std::int64_t after = now();
  const Bytes out = read_file(dir / "c.pdb");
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
      {"malformed SOURCE_DATE_EPOCH", good, dir / "old.pdb", "12 o'clock", 1},
      {"negative SOURCE_DATE_EPOCH", good, dir / "old.pdb", "-1", 1},
  };
  const Bytes old_pdb = "an old database";
  write_file(dir / "old.pdb", old_pdb);
  const std::vector<std::string> before = listing();
  for (const auto& c : cases) {
    const Result r = run({"export", c.in.string(), c.out.string()}, c.date_epoch);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_EQ(listing(), before) << c.name;
  }
  EXPECT_EQ(read_file(old), "old bytes");
  EXPECT_EQ(read_file(dir / "old.pdb"), old_pdb);
  EXPECT_TRUE(fs::is_empty(dir / "folder.bin"));
}

TEST_F(ZelmToolTest, HelpGoesToStandardOutput) {
  for (const char* help : {"--help", "-h", "help"}) {
    const Result r = run({help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.rfind("Usage: zelm-tool", 0), 0u) << help;
    EXPECT_NE(r.out.find("export IN OUT"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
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

}  // namespace
