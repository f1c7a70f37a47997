#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "files/board_block.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"

namespace {

using Bytes = std::string;

// A board block: reserved, bonus flags, then 108 cells row by row.
Bytes block(std::uint8_t reserved, std::uint8_t flags, std::uint8_t fill = 0xFF) {
  Bytes b(110, static_cast<char>(fill));
  b[0] = static_cast<char>(reserved);
  b[1] = static_cast<char>(flags);
  return b;
}

Bytes count(unsigned n) { return {static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}; }

class BoardFileTest : public ::testing::Test {
 protected:
  std::vector<Board> boards;

  ReadResult load(const Bytes& bytes, long room = max_file_boards) {
    return read_board_set(bytes, boards, {.room = room}).result;
  }
  Bytes save() {
    std::ostringstream out;
    EXPECT_TRUE(write_board_set(out, boards));
    return out.str();
  }
  void expect_one_blank_board() {
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].reserved, 0xFF);
    EXPECT_EQ(boards[0].bonus_flags, 0xFF);
    for (std::uint8_t c : boards[0].rows) ASSERT_EQ(c, 0xFF);
  }
};

TEST_F(BoardFileTest, CountZeroLoadsOneBlankBoardThatSavesAs112Bytes) {
  EXPECT_EQ(load(count(0)), ReadResult::Read);
  expect_one_blank_board();
  EXPECT_EQ(save(), count(1) + block(0xFF, 0xFF));
}

// The command-line tools' plain blocks read a file as the editor's set
// does: the same boards, a count of 0 among them, or a refusal.
TEST_F(BoardFileTest, TheToolsBlocksReadEveryFileAsTheEditorDoes) {
  const std::vector<Bytes> files = {
      count(0),
      count(0) + block(1, 2, 0x10),  // a count of 0 reads no bytes after it
      count(1) + block(0xFF, 0xFF),  // the blank board, written out
      count(2) + block(1, 2, 0x10) + block(3, 4, 0x11) + "tail",
      count(2) + block(1, 2),  // cut
      Bytes(1, '\0'),
      Bytes(),
  };
  for (const Bytes& file : files) {
    SCOPED_TRACE(file.size());
    const bool editor_reads = load(file) == ReadResult::Read;
    BoardBlocks parsed;
    const BoardSetRead read = read_board_set(file, parsed);
    ASSERT_EQ(read.ok(), editor_reads) << read_failure_text(read);
    EXPECT_EQ(read.counted_none, editor_reads && file[0] == 0 && file[1] == 0);
    if (!editor_reads) continue;
    ASSERT_EQ(parsed.size(), boards.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) EXPECT_TRUE(parsed[i] == block_of_board(boards[i])) << i;
  }
}

// What the reader found that is not a set leaves the set it was given as it was.
TEST_F(BoardFileTest, WhatIsNotASetLeavesTheBoardsAsTheyWere) {
  const Bytes whole = count(3) + block(0, 1, 0x10) + block(2, 3, 0x11) + block(4, 5, 0x12);
  struct Case {
    Bytes bytes;
    ReadResult result;
  };
  std::vector<Case> cases = {{Bytes(), ReadResult::NoCount}, {Bytes(1, '\0'), ReadResult::NoCount},
                             {Bytes(1, '\x05'), ReadResult::NoCount}};
  // Three boards announced, the third cut anywhere, even inside its header bytes.
  for (std::size_t third : {0u, 1u, 2u, 3u, 50u, 109u}) cases.push_back({whole.substr(0, 2 + 220 + third), ReadResult::Cut});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    boards.assign(2, Board{});
    boards[1].reserved = 7;
    EXPECT_EQ(load(c.bytes), c.result);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[1].reserved, 7);
  }
}

TEST_F(BoardFileTest, BoardsLoadInFileOrder) {
  EXPECT_EQ(load(count(2) + block(0x01, 0x81, 0x10) + block(0x02, 0x82, 0x04)), ReadResult::Read);
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].reserved, 0x01);
  EXPECT_EQ(boards[0].bonus_flags, 0x81);
  EXPECT_EQ(boards[0].cell(107), 0x10);
  EXPECT_EQ(boards[1].reserved, 0x02);
  EXPECT_EQ(boards[1].bonus_flags, 0x82);
  EXPECT_EQ(boards[1].cell(0), 0x04);
  // The last board is current once the set takes them.
  BoardSet set;
  set.assign(boards);
  EXPECT_EQ(set.current_index(), 1);
}

TEST_F(BoardFileTest, BytesAfterTheLastBoardAreIgnored) {
  const Bytes file = count(1) + block(0x00, 0x7F, 0x19);
  EXPECT_EQ(load(file + Bytes(50, '\x01')), ReadResult::Read);
  EXPECT_EQ(boards.size(), 1u);
  EXPECT_EQ(save(), file);
}

TEST_F(BoardFileTest, TheFileHoldsCellsRowByRow) {
  Bytes b = block(0, 0);
  for (int i = 0; i < 108; ++i) b[2 + i] = static_cast<char>(i);
  ASSERT_EQ(load(count(1) + b), ReadResult::Read);
  // Block offset 10 is column 8 of row 0, offset 11 column 0 of row 1.
  EXPECT_EQ(boards[0].cell(96), 8);
  EXPECT_EQ(boards[0].cell(1), 9);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 12; ++y) ASSERT_EQ(boards[0].cell(12 * x + y), 9 * y + x) << x << "," << y;
}

TEST_F(BoardFileTest, EveryByteValueSurvivesALoadAndASave) {
  // Reserved bytes 0x00, 0xAB, 0xFF; cells holding every byte value once,
  // codes no brick paints among them.
  Bytes file = count(3);
  const std::uint8_t reserved[] = {0x00, 0xAB, 0xFF};
  for (int k = 0; k < 3; ++k) {
    Bytes b = block(reserved[k], static_cast<std::uint8_t>(0x55 * k));
    for (int i = 0; i < 108; ++i) b[2 + i] = static_cast<char>((k * 108 + i) % 256);
    file += b;
  }
  ASSERT_EQ(load(file), ReadResult::Read);
  EXPECT_EQ(save(), file);
}

TEST_F(BoardFileTest, AnEmptySetSavesAsCountZero) { EXPECT_EQ(save(), count(0)); }

TEST_F(BoardFileTest, TheCountFieldLimitsAFileTo65535Boards) {
  boards.assign(65535, Board{});
  const Bytes full = save();
  EXPECT_EQ(full.size(), 2u + 110u * 65535u);
  EXPECT_EQ(full.substr(0, 2), count(65535));

  // One more board cannot be counted: nothing at all is written.
  boards.push_back(Board{});
  std::ostringstream out;
  EXPECT_FALSE(write_board_set(out, boards));
  EXPECT_TRUE(out.str().empty());
}

TEST_F(BoardFileTest, MoreBoardsThanThereIsRoomForAreNoMemory) {
  boards.assign(1, Board{});
  EXPECT_EQ(load(count(3) + block(1, 1) + block(2, 2) + block(3, 3), 2), ReadResult::NoMemory);
  EXPECT_EQ(load(count(0), 0), ReadResult::NoMemory);
  EXPECT_EQ(boards.size(), 1u);
  EXPECT_EQ(load(count(3) + block(1, 1) + block(2, 2) + block(3, 3), 3), ReadResult::Read);
}

struct WriteBeCase {
  std::uint32_t value;
  int width;
  Bytes bytes;
};

TEST(WriteBe, WritesTheLowBytesHighByteFirst) {
  const WriteBeCase cases[] = {
      {326, 4, Bytes("\x00\x00\x01\x46", 4)},
      {326, 3, Bytes("\x00\x01\x46", 3)},
      {326, 2, Bytes("\x01\x46", 2)},
      {326, 1, Bytes("\x46", 1)},
      {0x12345678, 3, Bytes("\x34\x56\x78", 3)},
      {0xFFFFFFFF, 4, Bytes("\xFF\xFF\xFF\xFF", 4)},
  };
  for (const WriteBeCase& c : cases) {
    std::ostringstream out;
    EXPECT_TRUE(write_be(out, c.value, c.width));
    EXPECT_EQ(out.str(), c.bytes) << c.value << " in " << c.width;
  }
}

}  // namespace
