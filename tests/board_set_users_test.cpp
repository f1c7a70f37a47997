// Every user of the one reader of board sets reads each file of the shared
// table as the reader does: the editor's Open and its import of a .bin or a
// .pdb, the file watch's reload, and zelm-tool's info, export, text and
// build. What
// each shows for a file it refuses is its own; what it takes a file to hold
// is the reader's.
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "commands/document_commands.h"
#include "document/board_document.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "keeping/file_watch.h"
#include "platform/scripted_platform.h"
#include "tests/board_set_cases.h"
#include "tests/child_process.h"
#include "tests/file_support.h"

namespace {

namespace fs = std::filesystem;
using namespace board_set_cases;

// The words zelm-tool gives for a file it refuses, after its name.
std::string tool_words(ReadResult result) {
  switch (result) {
    case ReadResult::NoCount:
      return "too short to hold a board count, not a board set file";
    case ReadResult::Cut:
      return "That's not a good file, chief.";
    case ReadResult::TooLarge:
      return "larger than 7274388 bytes, too large for a board database";
    default:
      return "?";
  }
}

// What `zelm-tool info` prints for the boards the model finds.
std::string info_of(const Model& m) {
  const std::size_t n = m.boards();
  std::string text = std::to_string(n) + (n == 1 ? " board\n" : " boards\n");
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view b = std::string_view(m.blocks).substr(110 * k, 110);
    int cells = 0;
    for (char c : b.substr(2)) cells += c != '\xFF';
    char line[64];
    std::snprintf(line, sizeof line, "%zu flags=%02X reserved=%02X cells=%d\n", k, static_cast<unsigned char>(b[1]),
                  static_cast<unsigned char>(b[0]), cells);
    text += line;
  }
  return text;
}

class BoardSetUsersTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  QTemporaryDir dir;
  std::string folder;
  // The document's boards before each step: one board of its own.
  const Bytes before = block(200);

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
  }
  std::string file(const std::string& name, const Bytes& bytes) {
    put_file(folder + name, bytes);
    return folder + name;
  }
  // A name not used before in this test: Wine lets go of a child's files a
  // moment after the child has ended, so no file a child had is reused.
  int names = 0;
  std::string fresh(const std::string& name) { return std::to_string(++names) + "-" + name; }
  // A document that holds `before` as the file before.zbd.
  void load_before(Document& doc) {
    doc.replace({});
    open_board_set_file(doc, file("before.zbd", count(1) + before));
    ASSERT_EQ(bytes_of(doc.boards()), before);
  }

  struct Run {
    int status = -1;
    std::string out, err;
  };
  Run tool(const std::vector<std::string>& args) {
    Run r;
    const fs::path out = folder + fresh("out"), err = folder + fresh("err");
    r.status = run_program(ZELM_TOOL, args, {}, out, err);
    // A Windows program's lines end in CR LF; the checks compare the text.
    // One pass: the text of the largest set has a million lines.
    for (auto [path, text] : {std::pair{&out, &r.out}, std::pair{&err, &r.err}}) {
      const std::string raw = file_bytes(*path).value_or("");
      text->clear();
      for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') *text += raw[i];
    }
    return r;
  }

  // Open, or an import for a .bin or a .pdb: the boards read, or the
  // document as it was (a cut board set file: one blank board and no file).
  void expect_open(const std::string& path, bool import, const Model& want) {
    Document doc;
    load_before(doc);
    ui.errors.clear();
    open_board_set_file(doc, path);
    if (want.result == ReadResult::Read) {
      EXPECT_TRUE(ui.errors.empty());
      EXPECT_EQ(bytes_of(doc.boards()), want.blocks);
      EXPECT_EQ(doc.current_file(), import ? "" : path);
      EXPECT_EQ(doc.modified(), import);
    } else if (want.result == ReadResult::Cut && !import) {
      EXPECT_EQ(ui.errors, std::vector<std::string>{msg_bad_file});
      EXPECT_TRUE(is_blank_single_board(doc.boards()));
      EXPECT_EQ(doc.current_file(), "");
    } else {
      // An import is checked whole before anything changes; a board set
      // file without a count changes nothing and says nothing.
      EXPECT_EQ(bytes_of(doc.boards()), before);
      EXPECT_EQ(doc.current_file(), folder + "before.zbd");
      if (!import) EXPECT_TRUE(ui.errors.empty());
      else ASSERT_EQ(ui.errors.size(), 1u);
    }
  }

  // Another program writes the document's file: a board set is reloaded,
  // anything else leaves the document as it was, marked modified.
  void expect_watch(const Bytes& bytes, const Model& want) {
    Document doc;
    load_before(doc);
    FileWatch* watch = new FileWatch(doc);
    watch->set_timing({.poll_ms = 10, .quiet_ms = 60, .grace_ms = 200});
    put_file(doc.current_file(), bytes);
    watch->check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->settling(); }, 20000));
    if (want.result == ReadResult::Read) {
      EXPECT_EQ(bytes_of(doc.boards()), want.blocks);
      EXPECT_FALSE(doc.modified());
    } else {
      EXPECT_EQ(bytes_of(doc.boards()), before);
      EXPECT_TRUE(doc.modified());
    }
  }

  // info lists the boards; export writes what Save writes after Open; text
  // prints them (a count of 0 as that count, with a comment) and build
  // gives back the bytes they came from.
  void expect_tool(const std::string& path, const Model& want) {
    const std::string out = folder + fresh("out.bin");
    const Run info = tool({"info", path});
    const Run exported = tool({"export", path, out});
    const Run text = tool({"text", path});
    if (want.result != ReadResult::Read) {
      const std::string line = "zelm-tool: " + path + ": " + tool_words(want.result) + "\n";
      for (const Run& r : {info, exported, text}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, line);
      }
      EXPECT_FALSE(fs::exists(out));
      return;
    }
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, info_of(want));
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(file_bytes(out), count(static_cast<unsigned>(want.boards())) + want.blocks);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::size_t counted = want.counted_none ? 0 : want.boards();
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "zelmor-boards " + std::to_string(counted));
    const std::string built = folder + fresh("built.zbd");
    const Run build = tool({"build", file(fresh("case.txt"), text.out), built});
    EXPECT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(file_bytes(built), count(static_cast<unsigned>(counted)) + (counted ? want.blocks : ""));
  }
};

TEST_F(BoardSetUsersTest, EveryUserReadsEachFileAsTheReaderDoes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Model want = model(c);
    const std::string path = file(fresh(c.database ? "case.pdb" : "case.zbd"), c.file);
    std::vector<Board> boards;
    ASSERT_EQ(read_board_set_file(path, boards).result, want.result);
    expect_open(path, c.database, want);
    if (!c.database) {
      // The binary export is imported as the same bytes.
      expect_open(file(fresh("case.bin"), c.file), true, want);
      // The document's file is never a database.
      expect_watch(c.file, want);
    }
    expect_tool(path, want);
  }
}

// Boards that cannot be had while importing leave one blank board and no
// file, as for Open, not an editor without a board.
TEST_F(BoardSetUsersTest, AnImportWithoutRoomForItsBoardsLeavesOneBlankBoard) {
  for (const char* name : {"three.bin", "three.pdb"}) {
    SCOPED_TRACE(name);
    Document doc;
    load_before(doc);
    doc.set_alloc_limit(2);
    ui.errors.clear();
    const Bytes set = count(3) + blocks(3);
    open_board_set_file(doc, file(name, std::string(name).ends_with(".pdb") ? database_of(set) : set));
    EXPECT_EQ(ui.errors, std::vector<std::string>{msg_board_alloc});
    EXPECT_TRUE(is_blank_single_board(doc.boards()));
    EXPECT_EQ(doc.current_file(), "");
  }
}

}  // namespace
