#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "platform/scripted_platform.h"
#include "document/document.h"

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

const std::string bad_file_message = "That's not a good file, chief.";

class BoardFileTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};

  void SetUp() override {
    free_boards();
    reset_document();
    set_board_alloc_limit(-1);
  }
  void TearDown() override {
    set_board_alloc_limit(-1);
    free_boards();
    reset_document();
  }

  static int load(const Bytes& bytes) {
    std::istringstream in(bytes);
    return read_board_set(in);
  }
  static Bytes save() {
    std::ostringstream out;
    EXPECT_TRUE(write_board_set(out));
    return out.str();
  }
  // An open document with a file, unsaved changes and two boards, the first current.
  void open_modified_document() {
    append_board();
    Board* first = current_board;
    append_board();
    current_board = first;
    set_document("/boards/castle.zbd");
    mark_modified();
    ASSERT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd *");
  }
  void expect_one_blank_board() {
    ASSERT_EQ(board_index(nullptr), 1);
    EXPECT_EQ(current_board->reserved, 0xFF);
    EXPECT_EQ(current_board->bonus_flags, 0xFF);
    for (std::uint8_t c : current_board->rows) ASSERT_EQ(c, 0xFF);
  }
};

TEST_F(BoardFileTest, CountZeroLoadsOneBlankBoardThatSavesAs112Bytes) {
  EXPECT_EQ(load(count(0)), 1);
  expect_one_blank_board();
  EXPECT_EQ(save(), count(1) + block(0xFF, 0xFF));
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(BoardFileTest, FilesWithoutACountChangeNothing) {
  for (const Bytes& bytes : {Bytes(), Bytes(1, '\0'), Bytes(1, '\x05')}) {
    SCOPED_TRACE(bytes.size());
    open_modified_document();
    Board* first = first_board();
    Board* current = current_board;
    EXPECT_EQ(load(bytes), 0);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(first_board(), first);
    EXPECT_EQ(current_board, current);
    EXPECT_EQ(board_index(nullptr), 2);
    EXPECT_EQ(ui.current_title, "Zelm-Ed  -  castle.zbd *");
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(current_file, "/boards/castle.zbd");
    free_boards();
    clear_modified();
  }
}

TEST_F(BoardFileTest, BoardsLoadInFileOrderWithTheLastCurrent) {
  open_modified_document();
  EXPECT_EQ(load(count(2) + block(0x01, 0x81, 0x10) + block(0x02, 0x82, 0x04)), 1);
  ASSERT_EQ(board_index(nullptr), 2);
  const Board* first = first_board();
  EXPECT_EQ(first->reserved, 0x01);
  EXPECT_EQ(first->bonus_flags, 0x81);
  EXPECT_EQ(first->cell(107), 0x10);
  EXPECT_EQ(current_board, first->next);
  EXPECT_EQ(current_board->reserved, 0x02);
  EXPECT_EQ(current_board->bonus_flags, 0x82);
  EXPECT_EQ(current_board->cell(0), 0x04);
  // The reader leaves naming the document to its caller.
  EXPECT_EQ(current_file, "/boards/castle.zbd");
  EXPECT_TRUE(ui.errors.empty());
}

// Three boards announced, the third cut anywhere, even inside its header bytes.
TEST_F(BoardFileTest, ACutFileShowsTheMessageOnceAndLeavesOneBlankBoardAndNoDocument) {
  const Bytes whole = count(3) + block(0, 1, 0x10) + block(2, 3, 0x11) + block(4, 5, 0x12);
  for (std::size_t third : {0u, 1u, 2u, 3u, 50u, 109u}) {
    SCOPED_TRACE(third);
    ui.errors.clear();
    open_modified_document();
    EXPECT_EQ(load(whole.substr(0, 2 + 220 + third)), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{bad_file_message});
    expect_one_blank_board();
    EXPECT_EQ(current_file, "");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(ui.current_title, "Zelm-Ed");
    free_boards();
  }
}

TEST_F(BoardFileTest, BytesAfterTheLastBoardAreIgnored) {
  const Bytes file = count(1) + block(0x00, 0x7F, 0x19);
  EXPECT_EQ(load(file + Bytes(50, '\x01')), 1);
  EXPECT_EQ(board_index(nullptr), 1);
  EXPECT_EQ(save(), file);
}

TEST_F(BoardFileTest, TheFileHoldsCellsRowByRow) {
  Bytes b = block(0, 0);
  for (int i = 0; i < 108; ++i) b[2 + i] = static_cast<char>(i);
  ASSERT_EQ(load(count(1) + b), 1);
  // Block offset 10 is column 8 of row 0, offset 11 column 0 of row 1.
  EXPECT_EQ(current_board->cell(96), 8);
  EXPECT_EQ(current_board->cell(1), 9);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 12; ++y) ASSERT_EQ(current_board->cell(12 * x + y), 9 * y + x) << x << "," << y;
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
  ASSERT_EQ(load(file), 1);
  const Board* last = current_board;
  EXPECT_EQ(save(), file);
  EXPECT_EQ(current_board, last) << "writing leaves the current board";
}

TEST_F(BoardFileTest, AnEmptySetSavesAsCountZero) { EXPECT_EQ(save(), count(0)); }

TEST_F(BoardFileTest, TheCountFieldLimitsAFileTo65535Boards) {
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(append_board(), 1);
  const Bytes full = save();
  EXPECT_EQ(full.size(), 2u + 110u * 65535u);
  EXPECT_EQ(full.substr(0, 2), count(65535));

  // One more board cannot be counted: nothing at all is written.
  append_board();
  std::ostringstream out;
  EXPECT_FALSE(write_board_set(out));
  EXPECT_TRUE(out.str().empty());
}

TEST_F(BoardFileTest, OutOfMemoryStopsTheReadingAndDropsTheOldFileName) {
  set_document("/levels/castle.zbd");
  set_board_alloc_limit(2);
  EXPECT_EQ(load(count(3) + block(1, 1) + block(2, 2) + block(3, 3)), 0);
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Error creating the board, chief."});
  // No part of the file stays under the old name, where a save would
  // overwrite the old file with it.
  EXPECT_EQ(current_board, nullptr);
  EXPECT_EQ(current_file, "");
  EXPECT_EQ(ui.current_title, "Zelm-Ed");
}

TEST_F(BoardFileTest, OutOfMemoryOnCountZeroLeavesTheSetEmpty) {
  set_board_alloc_limit(0);
  EXPECT_EQ(load(count(0)), 1);
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Error creating the board, chief."});
  EXPECT_EQ(current_board, nullptr);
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
