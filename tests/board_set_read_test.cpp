// The one reader of board sets, from bytes and from files, into the
// editor's set and into the tools' plain blocks, against a plain model of
// the bytes written here.
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "tests/board_set_cases.h"
#include "tests/whole_file.h"

namespace {

namespace fs = std::filesystem;
using namespace board_set_cases;

class BoardSetReadTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zelm-read-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ASSERT_TRUE(fs::create_directory(dir));
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string file(const std::string& name, const Bytes& bytes) {
    put_file(dir / name, bytes);
    return (dir / name).string();
  }
};

// Boards that a read must leave alone when it refuses the file.
template <class Boards>
Boards marked_set() {
  Boards boards(2);
  std::memset(static_cast<void*>(boards.data()), 0x5A, 2 * 110);
  return boards;
}

// Checks one read against the model: the result, the boards when read, and
// the marked boards untouched when not.
template <class Boards>
void expect_read(const BoardSetRead& read, const Boards& boards, const Model& want) {
  ASSERT_EQ(read.result, want.result) << read_failure_text(read);
  if (read.ok()) {
    EXPECT_EQ(bytes_of(boards), want.blocks);
    EXPECT_EQ(read.counted_none, want.counted_none);
  } else {
    EXPECT_EQ(bytes_of(boards), Bytes(2 * 110, '\x5A'));
  }
}

TEST_F(BoardSetReadTest, EveryCaseReadsAsTheModelSaysFromBytesAndFromAFile) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Model want = model(c);
    if (!c.database) {
      auto boards = marked_set<std::vector<Board>>();
      expect_read(read_board_set(c.file, boards), boards, want);
      auto blocks = marked_set<BoardBlocks>();
      expect_read(read_board_set(c.file, blocks), blocks, want);
    }
    const std::string path = file(c.database ? "case.pdb" : "case.zbd", c.file);
    auto boards = marked_set<std::vector<Board>>();
    expect_read(read_board_set_file(path, boards), boards, want);
    auto blocks = marked_set<BoardBlocks>();
    expect_read(read_board_set_file(path, blocks), blocks, want);
  }
}

// Random files, most of them cut near a block's edge or carrying bytes after
// the last block, counts at and past the room given, cells of every value.
TEST_F(BoardSetReadTest, RandomFilesReadAsAPlainModelOfTheBytesSays) {
  std::mt19937 random(20261218);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t counts[] = {0, 1, 2, 3, pick(40), 255, 256, 65535, 65280 + pick(256)};
    const std::size_t n = counts[pick(std::size(counts))];
    // Lengths around what the count needs, or short of it: a lying count.
    const std::size_t need = 2 + 110 * n;
    const std::size_t lengths[] = {0, 1, 2, 3, 112, need, need - 1, need + 1, need + pick(300), need - pick(110),
                                   pick(1000)};
    std::size_t length = lengths[pick(std::size(lengths))];
    if (length > 40000) length = need <= 40000 ? need : pick(40000);  // the largest sets are in the table
    Bytes bytes(length, '\0');
    for (char& b : bytes) {
      const int kind = static_cast<int>(pick(4));
      b = static_cast<char>(kind == 0 ? 0xFF : kind == 1 ? 0x00 : static_cast<int>(pick(256)));
    }
    if (length >= 2) {
      bytes[0] = static_cast<char>(n >> 8);
      bytes[1] = static_cast<char>(n & 0xFF);
    }
    const long rooms[] = {max_file_boards, static_cast<long>(n), static_cast<long>(n) - 1, 0, 1};
    const long room = rooms[pick(std::size(rooms))];
    SCOPED_TRACE(testing::Message() << "round " << round << ", count " << n << ", " << length << " bytes, room "
                                    << room);
    const Model want = model(bytes, room);
    auto boards = marked_set<std::vector<Board>>();
    expect_read(read_board_set(bytes, boards, {.room = room}), boards, want);
    auto blocks = marked_set<BoardBlocks>();
    expect_read(read_board_set(bytes, blocks, {.room = room}), blocks, want);
    // A run at a time: the count first, then the same blocks.
    std::size_t started = 0;
    Bytes taken;
    BoardRuns runs{.start = [&](std::size_t boards) { started = boards; },
                   .take = [&](const char* run, std::size_t boards) { taken.append(run, boards * 110); }};
    const BoardSetRead passed = read_board_set(bytes, runs, {.room = room});
    ASSERT_EQ(passed.result, want.result);
    if (passed.ok()) {
      EXPECT_EQ(started, want.boards());
      EXPECT_EQ(taken, want.blocks);
    }
    if (round % 50 == 0) {
      auto from_file = marked_set<BoardBlocks>();
      expect_read(read_board_set_file(file("random.zbd", bytes), from_file, {.room = room}), from_file, want);
    }
  }
}

TEST_F(BoardSetReadTest, WhatIsNoBoardSetSaysWhy) {
  std::vector<Board> boards;
  // No file, or a folder: the system's words.
  BoardSetRead read = read_board_set_file((dir / "missing.zbd").string(), boards);
  EXPECT_EQ(read.result, ReadResult::Unreadable);
  EXPECT_EQ(read.reason.rfind("cannot open: ", 0), 0u) << read.reason;
  EXPECT_EQ(read_board_set_file(dir.string(), boards).result, ReadResult::Unreadable);

  // A database of another kind: the database reader's words.
  Bytes other = database_of(count(1) + block(1));
  other.replace(60, 8, "TEXtREAd");
  read = read_board_set_file(file("memo.PDB", other), boards);
  EXPECT_EQ(read.result, ReadResult::NotDatabase);
  EXPECT_NE(read.reason.find("its type is 'TEXt'"), std::string::npos) << read.reason;

  // What a file is can be given whatever its name.
  const Bytes set = count(2) + blocks(2);
  EXPECT_TRUE(read_board_set_file(file("saved-as.pdb", set), boards, {.kind = FileKind::board_set}).ok());
  EXPECT_EQ(bytes_of(boards), blocks(2));
  EXPECT_TRUE(read_board_set_file(file("export.zbd", database_of(set)), boards, {.kind = FileKind::database}).ok());
  EXPECT_EQ(bytes_of(boards), blocks(2));

  // A merge's base of no bytes is a set of no boards; one byte is still no count.
  EXPECT_TRUE(read_board_set("", boards, {.empty_is_no_boards = true}).ok());
  EXPECT_TRUE(boards.empty());
  EXPECT_EQ(read_board_set(Bytes(1, '\0'), boards, {.empty_is_no_boards = true}).result, ReadResult::NoCount);

  // The words for what the reader found.
  const struct {
    ReadResult result;
    std::string text;
  } words[] = {
      {ReadResult::NoCount, "too short to hold a board count, not a board set file"},
      {ReadResult::Cut, "That's not a good file, chief."},
      {ReadResult::NoMemory, "Error creating the board, chief."},
      {ReadResult::TooLarge, "larger than 7274388 bytes, too large for a board database"},
  };
  for (const auto& w : words) EXPECT_EQ(read_failure_text({.result = w.result}), w.text);
}

}  // namespace
