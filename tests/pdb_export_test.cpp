/*
 * Compares what export_pdb writes with expected bytes put together by hand. All tests but the last
 * fill the fixture's board set and export it to a string through export_with, then look at the
 * whole output or at fields at fixed offsets. The header and record list take bytes 0 to 95, the
 * high scores 96 to 325, and the board count and boards follow from 326. The clock is passed in as
 * a function, so the dates are known in advance.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/board_set.h"
#include "files/pdb_export.h"

namespace {

using Bytes = std::string;

// Big-endian numbers for the expected bytes, built apart from write_be.
Bytes be(std::uint32_t v, int width) {
  Bytes b;
  // Takes the highest byte first: be(326, 4) gives 00 00 01 46.
  for (int i = width - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// Built from a count because a literal of zero bytes would end at its first one when turned into a
// string.
Bytes zeros(std::size_t n) { return Bytes(n, '\0'); }

std::int64_t clock_zero() { return 0; }
std::int64_t clock_2023() { return 1700000000; }
// The date field wraps: this reading plus 2082844800 is 2^32.
std::int64_t clock_wraps() { return 2212122496; }

class PdbExportTest : public ::testing::Test {
 protected:
  BoardSet set;

  // A failed export is reported here, and the caller still gets whatever was written.
  Bytes export_with(std::string_view name, Clock clock = clock_zero) {
    std::ostringstream out;
    EXPECT_TRUE(export_pdb(out, set.boards(), make_pdb_name_block(name), clock));
    return out.str();
  }
};

TEST_F(PdbExportTest, OneBoardGivesTheWholeDatabaseByteForByte) {
  set.append_board();
  set.current_board()->reserved = 0x12;
  set.current_board()->bonus_flags = 0x34;
  // Cells are numbered down the columns. The value 16 * y + x differs for each cell, so a swapped
  // row and column would show.
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 12; ++y) set.current_board()->cell(12 * x + y) = static_cast<std::uint8_t>(16 * y + x);

  Bytes expected = "castle" + zeros(26);          // name
  expected += be(0, 2) + be(0, 2);                // attributes, version
  expected += be(2082844800, 4) + be(2082844800, 4);  // created, modified
  expected += zeros(16);                          // backup, mod number, app info, sort info
  expected += "ZbrdZlmr";
  expected += zeros(8) + be(2, 2);                // seed, next list, records
  // Two 8-byte entries give the record offsets 96 and 326; two zero bytes then pad the list to 96.
  expected += be(96, 4) + zeros(4) + be(326, 4) + zeros(4) + zeros(2);
  ASSERT_EQ(expected.size(), 96u);
  expected += zeros(10);
  // Ten entries of 22 bytes after 10 zeros make the 230-byte record, with scores from 2000 down to
  // 1100.
  for (int j = 0; j < 10; ++j) expected += be(2000 - 100 * j, 4) + zeros(1) + "----------------" + zeros(1);
  ASSERT_EQ(expected.size(), 326u);
  expected += be(1, 2) + "\x12\x34";
  // The file goes row by row: cell 1, at x 0 and y 1, comes tenth.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 9; ++x) expected += static_cast<char>(16 * y + x);

  const Bytes out = export_with("castle");
  EXPECT_EQ(out.size(), 438u);
  EXPECT_EQ(out, expected);
  // The first and last scores are spelled out without be, so a mistake in that helper cannot hide
  // here. The last one starts at 106 + 9 * 22 = 304.
  EXPECT_EQ(out.substr(106, 4), Bytes("\x00\x00\x07\xD0", 4));
  EXPECT_EQ(out.substr(304, 4), Bytes("\x00\x00\x04\x4C", 4));
}

TEST_F(PdbExportTest, TheSizeFollowsTheBoardCount) {
  const Bytes empty = export_with("x");
  // An empty set still writes its two-byte count after the 326 fixed bytes; each board adds 110.
  EXPECT_EQ(empty.size(), 328u);
  EXPECT_EQ(empty.substr(326), zeros(2));

  for (int i = 0; i < 3; ++i) set.append_board();
  const Bytes three = export_with("x");
  EXPECT_EQ(three.size(), 328u + 3 * 110);
  EXPECT_EQ(three.substr(326, 2), be(3, 2));
}

TEST_F(PdbExportTest, TheNameFieldIsTheTextThenZeros) {
  const struct {
    std::string name;
    Bytes field;
  } cases[] = {
      {"", zeros(32)},
      {"Level", "Level" + zeros(27)},
      {std::string(31, 'n'), std::string(31, 'n') + zeros(1)},
      {std::string(40, 'n'), std::string(31, 'n') + zeros(1)},  // the block holds 31 bytes
      {std::string("ab\0cd", 5), "ab" + zeros(30)},             // the text ends at a zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(export_with(c.name).substr(0, 32), c.field) << c.name.size();
}

TEST_F(PdbExportTest, BothDatesAreTheClockSince1904) {
  const struct {
    Clock clock;
    std::uint32_t date;
  } cases[] = {
      {clock_zero, 0x7C25B080},
      {clock_2023, 1700000000u + 2082844800u},
      {clock_wraps, 0},
  };
  for (const auto& c : cases) {
    const Bytes out = export_with("d", c.clock);
    // The created date follows the 32-byte name and two 2-byte fields, the modified date comes
    // right after it.
    EXPECT_EQ(out.substr(36, 4), be(c.date, 4));
    EXPECT_EQ(out.substr(40, 4), be(c.date, 4));
  }
}

TEST_F(PdbExportTest, TheHighScoreRecordIsTheSameInEveryExport) {
  // The two exports differ in name, date and boards, yet bytes 96 to 325 agree.
  const Bytes a = export_with("one", clock_zero);
  set.append_board();
  set.current_board()->cell(3) = 0x04;
  const Bytes b = export_with("another name", clock_2023);
  EXPECT_EQ(a.substr(96, 230), b.substr(96, 230));
}

TEST_F(PdbExportTest, ExportingChangesNeitherTheSetNorItsCurrentBoard) {
  set.append_board();
  set.append_board();
  // Makes the current board differ from the last one appended, so a moved index would be noticed.
  set.set_current(0);
  const std::vector<Board> before = set.boards();
  export_with("castle");
  EXPECT_EQ(set.current_index(), 0);
  EXPECT_EQ(set.boards(), before);
}

TEST_F(PdbExportTest, ASetTooLargeForTheCountFieldWritesNothing) {
  // One more than 65535, the largest count two bytes can hold. The output stays empty, so the
  // refusal comes before the header is written.
  const std::vector<Board> boards(65536, set.make_board());
  std::ostringstream out;
  EXPECT_FALSE(export_pdb(out, boards, make_pdb_name_block("big"), clock_zero));
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
