// The board set as text, the diff, the three-way merge and the statistics,
// on sets built in the test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/board_blocks.h"
#include "files/board_text.h"
#include "files/set_diff.h"
#include "files/set_merge.h"
#include "files/set_stats.h"

namespace {

// A board told apart by its first cells: `id` in hex across the first row.
BoardBlock board(int id, std::uint8_t flags = 0xFF) {
  BoardBlock b;
  b.fill(0xFF);
  b[1] = flags;
  b[2] = static_cast<std::uint8_t>(id & 0xFF);
  b[3] = static_cast<std::uint8_t>(id >> 8);
  for (int k = 0; k < 20; ++k) b[static_cast<std::size_t>(20 + (id * 7 + k * 5) % 90)] = static_cast<std::uint8_t>(0x10 + k);
  return b;
}

BoardBlocks boards(std::initializer_list<int> ids) {
  BoardBlocks s;
  for (int id : ids) s.push_back(board(id));
  return s;
}

BoardBlock with_cell(BoardBlock b, int row, int col, std::uint8_t v) {
  b[static_cast<std::size_t>(2 + 9 * row + col)] = v;
  return b;
}

BoardBlocks random_set(std::mt19937& rng, std::size_t count) {
  BoardBlocks s(count);
  for (BoardBlock& b : s)
    for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(rng());
  return s;
}

// --- Text form -----------------------------------------------------------

TEST(BoardText, EverySetComesBackByteForByte) {
  std::mt19937 rng(7);
  for (std::size_t count : {0u, 1u, 2u, 17u, 300u}) {
    const BoardBlocks set = random_set(rng, count);
    std::string text;
    append_board_set_text(set, text);
    BoardBlocks back;
    std::string why;
    ASSERT_TRUE(parse_board_set_text(text, back, why)) << why;
    EXPECT_EQ(board_set_bytes(back), board_set_bytes(set));
  }
}

TEST(BoardText, ShowsEachBoardWithItsLineAndClipboardForm) {
  BoardBlock b = board(0);
  b[0] = 0x12;
  b[1] = 0x80;
  std::string text;
  append_board_set_text({b}, text);
  EXPECT_EQ(text.substr(0, text.find("\n", text.find("zelmor-board ")) + 1),
            "zelmor-boards 1\nboard 0  flags 80  reserved 12\nzelmor-board 12 80\n");
  EXPECT_NE(text.find("\n00 00 FF FF FF FF FF FF FF\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(BoardText, ReadsHandEditedTextAndNamesTheLineItCannotRead) {
  const std::string rows = std::string(12, ' ').replace(0, 12, "") + [] {
    std::string r;
    for (int y = 0; y < 12; ++y) r += "ff FF ff FF ff FF ff FF 0a\n";
    return r;
  }();
  const std::string good = "# a comment\nzelmor-boards 1\r\n\n  board 0 \t flags 80  reserved 12\nzelmor-board 12 80\n" + rows;
  BoardBlocks set;
  std::string why;
  ASSERT_TRUE(parse_board_set_text(good, set, why)) << why;
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0][0], 0x12);
  EXPECT_EQ(set[0][1], 0x80);
  EXPECT_EQ(set[0][10], 0x0A);

  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const std::string head = "zelmor-boards 1\nboard 0  flags 80  reserved 12\nzelmor-board 12 80\n";
  const std::vector<Case> cases = {
      {"empty", "", "line 1: the text is empty"},
      {"no header", "boards 1\n", "line 1: expected \"zelmor-boards COUNT\""},
      {"count too large", "zelmor-boards 65536\n", "line 1: the board count"},
      {"wrong number", "zelmor-boards 1\nboard 1  flags 80  reserved 12\n", "line 2: expected board 0"},
      {"bad flags", "zelmor-boards 1\nboard 0  flags 8G  reserved 12\n", "line 2: the flags"},
      {"clipboard line disagrees", "zelmor-boards 1\nboard 0  flags 80  reserved 12\nzelmor-board 12 81\n" + rows,
       "line 3: zelmor-board 12 81 disagrees"},
      {"short row", head + "FF FF\n", "line 4: row 0 of board 0 must hold 9 cells, not 2"},
      {"long row", head + "FF FF FF FF FF FF FF FF FF FF\n", "line 4: row 0 of board 0 must hold 9 cells, not 10"},
      {"bad cell", head + "FF FF FF FF FF FF FF FF F\n", "line 4: cell 0,8 of board 0 must be two hex digits, not \"F\""},
      {"cut inside a board", head + "FF FF FF FF FF FF FF FF FF\n", "line 5: the text ends inside board 0"},
      {"fewer boards", "zelmor-boards 2\nboard 0  flags 80  reserved 12\nzelmor-board 12 80\n" + rows,
       "line 16: the text ends after 1 of the 2 boards"},
      {"more boards", head + rows + "board 1  flags 80  reserved 12\n", "line 16: more than the 1 boards"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set = {board(9)};
    EXPECT_FALSE(parse_board_set_text(c.text, set, why));
    EXPECT_EQ(why.substr(0, c.error.size()), c.error) << why;
    EXPECT_TRUE(set.empty());
  }
}

// --- Diff ----------------------------------------------------------------

TEST(SetDiff, NamesEachAddedRemovedMovedAndChangedBoard) {
  const BoardBlocks base = boards({1, 2, 3, 4, 5});
  BoardBlocks changed = base;
  changed[2] = with_cell(changed[2], 4, 7, 0x33);
  changed[2][1] = 0x01;
  struct Case {
    const char* name;
    BoardBlocks b;
    std::string expected;  // after the summary line
  };
  const std::vector<Case> cases = {
      {"inserted at the front", boards({9, 1, 2, 3, 4, 5}), "added board 0\n"},
      {"removed", boards({1, 2, 4, 5}), "removed board 2\n"},
      {"moved to the end", boards({2, 3, 4, 5, 1}), "moved board 0 -> 4\n"},
      {"changed", changed, "changed board 2 -> 2: flags FF -> 01\n  4,7: " +
                               std::string(base[2][2 + 9 * 4 + 7] == 0xFF ? "FF" : "??") + " -> 33\n"},
      {"replaced by a board unlike it", [] {
         BoardBlocks s = boards({1, 2, 3, 4, 5});
         s[2].fill(0x05);
         return s;
       }(),
       "removed board 2\nadded board 2\n"},
      {"to no boards", {}, "removed board 0\nremoved board 1\nremoved board 2\nremoved board 3\nremoved board 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = diff_text(base, c.b, "a", "b");
    ASSERT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.expected);
  }
  EXPECT_EQ(diff_text(base, base, "a", "b"), "");
  EXPECT_EQ(diff_text(boards({1, 2}), boards({9, 1, 2}), "a", "b").substr(0, 61),
            "a -> b: 2 -> 3 boards; 1 added, 0 removed, 0 moved, 0 changed");
}

TEST(SetDiff, ABoardInsertedAtTheFrontOfALargeSetIsOneLine) {
  std::mt19937 rng(3);
  const BoardBlocks a = random_set(rng, 65534);
  BoardBlocks b = a;
  b.insert(b.begin(), board(1));
  const std::string text = diff_text(a, b, "a", "b");
  EXPECT_EQ(text.substr(text.find('\n') + 1), "added board 0\n");
}

TEST(SetDiff, EqualBoardsPairUpInOrder) {
  // Blank boards are alike; inserting one between others is one insertion.
  const BoardBlocks a = {board(0), board(1), board(0), board(1)};
  const BoardBlocks b = {board(0), board(1), board(0), board(0), board(1)};
  const std::string text = diff_text(a, b, "a", "b");
  EXPECT_EQ(text.substr(text.find('\n') + 1), "added board 3\n");

  // A board that has a copy further on and is then changed is a changed
  // board where it stands, not a move of its copy.
  const BoardBlocks c = {board(1), board(2), board(3), board(2)};
  const BoardBlocks d = {board(1), with_cell(board(2), 11, 8, 0x10), board(3), board(2)};
  const std::string changed = diff_text(c, d, "c", "d");
  EXPECT_EQ(changed.substr(changed.find('\n') + 1, 21), "changed board 1 -> 1\n");
}

// --- Merge ---------------------------------------------------------------

TEST(SetMerge, MergesByBoardAndByCellAndReportsEachConflict) {
  const BoardBlocks base = boards({1, 2, 3, 4});
  auto cell = [&](int i, int row, int col, std::uint8_t v) {
    BoardBlocks s = base;
    s[static_cast<std::size_t>(i)] = with_cell(s[static_cast<std::size_t>(i)], row, col, v);
    return s;
  };
  auto both_cells = [&](int i) {
    BoardBlocks s = base;
    s[static_cast<std::size_t>(i)] = with_cell(with_cell(s[static_cast<std::size_t>(i)], 1, 1, 0x21), 2, 2, 0x22);
    return s;
  };
  struct Case {
    const char* name;
    BoardBlocks ours, theirs, expected;
    std::size_t conflicts;
  };
  BoardBlocks flags_o = base, flags_t = base;
  flags_o[0][1] = 0x01;
  flags_t[0][1] = 0x02;
  const std::vector<Case> cases = {
      {"different boards", cell(0, 1, 1, 0x21), cell(3, 2, 2, 0x22),
       [&] {
         BoardBlocks e = cell(0, 1, 1, 0x21);
         e[3] = with_cell(e[3], 2, 2, 0x22);
         return e;
       }(),
       0},
      {"different cells of one board", cell(1, 1, 1, 0x21), cell(1, 2, 2, 0x22), both_cells(1), 0},
      {"the same change", cell(2, 0, 5, 0x44), cell(2, 0, 5, 0x44), cell(2, 0, 5, 0x44), 0},
      {"a cell changed differently", cell(2, 0, 5, 0x44), cell(2, 0, 5, 0x55), cell(2, 0, 5, 0x44), 1},
      {"flags changed differently", flags_o, flags_t, flags_o, 1},
      {"inserts on both sides", boards({9, 1, 2, 3, 4}), boards({1, 2, 3, 8, 4}), boards({9, 1, 2, 3, 8, 4}), 0},
      {"inserts at one place", boards({1, 9, 2, 3, 4}), boards({1, 8, 2, 3, 4}), boards({1, 9, 8, 2, 3, 4}), 0},
      {"the same insert", boards({1, 9, 2, 3, 4}), boards({1, 9, 2, 3, 4}), boards({1, 9, 2, 3, 4}), 0},
      {"deleted and changed elsewhere", boards({1, 3, 4}), cell(3, 0, 0, 0x10),
       [&] {
         BoardBlocks e = boards({1, 3, 4});
         e[2] = with_cell(e[2], 0, 0, 0x10);
         return e;
       }(),
       0},
      {"deleted on both sides", boards({1, 3, 4}), boards({1, 3, 4}), boards({1, 3, 4}), 0},
      {"deleted in ours, changed in theirs", boards({1, 3, 4}), cell(1, 0, 0, 0x10), boards({1, 3, 4}), 1},
      {"changed in ours, deleted in theirs", cell(1, 0, 0, 0x10), boards({1, 3, 4}), cell(1, 0, 0, 0x10), 1},
      {"moved in theirs", base, boards({2, 3, 4, 1}), boards({2, 3, 4, 1}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MergeResult r = merge_sets(base, c.ours, c.theirs);
    EXPECT_EQ(board_set_bytes(r.merged), board_set_bytes(c.expected));
    EXPECT_EQ(r.conflicts.size(), c.conflicts);
  }
}

TEST(SetMerge, TheReportNamesBoardRowColumnAndTheThreeValues) {
  const BoardBlocks base = boards({1, 2});
  BoardBlocks ours = base, theirs = base;
  ours.insert(ours.begin(), board(7));
  ours[2] = with_cell(ours[2], 11, 8, 0x13);
  theirs[1] = with_cell(theirs[1], 11, 8, 0x14);
  ours[2][1] = 0x01;
  theirs[1][1] = 0x02;
  const MergeResult r = merge_sets(base, ours, theirs);
  EXPECT_EQ(merge_report(r),
            "conflict: board 2 (board 1 of the base), flags: base FF, ours 01, theirs 02\n"
            "conflict: board 2 (board 1 of the base), 11,8: base 1F, ours 13, theirs 14\n");
  const MergeResult gone = merge_sets(base, boards({1}), theirs);
  EXPECT_EQ(merge_report(gone), "conflict: board 1 of the base deleted in ours, changed in theirs: left out\n");
}

// --- Statistics ----------------------------------------------------------

TEST(SetStats, CountsKindsPalettesCopiesAndNearCopies) {
  BoardBlock a;
  a.fill(0xFF);
  a[1] = 0x21;
  a[2] = 0x10;   // kind 1, palette 0
  a[3] = 0x38;   // kind 6, palette 2
  a[4] = 0x04;   // colourless, slot 9
  a[5] = 0x01;   // colourless without an image
  BoardBlock empty;
  empty.fill(0xFF);
  const BoardBlock near = with_cell(with_cell(a, 5, 5, 0x10), 6, 6, 0x10);
  const BoardBlock far = with_cell(with_cell(with_cell(with_cell(a, 5, 5, 0x10), 6, 6, 0x10), 7, 7, 0x10), 8, 8, 0x10);
  BoardBlock flags_only = a;
  flags_only[1] = 0x00;
  const SetStats st = set_stats({a, empty, a, near, far, empty, flags_only});

  EXPECT_EQ(st.boards[0].bricks, 4);
  EXPECT_EQ(st.boards[0].empty, 104);
  EXPECT_EQ(st.boards[0].kinds[1], 1);
  EXPECT_EQ(st.boards[0].kinds[6], 1);
  EXPECT_EQ(st.boards[0].kinds[9], 1);
  EXPECT_EQ(st.boards[0].kinds[0], 1);
  EXPECT_EQ(st.boards[0].palettes[0], 1);
  EXPECT_EQ(st.boards[0].palettes[2], 1);
  EXPECT_EQ(st.boards[2].copy_of, 0);
  EXPECT_EQ(st.boards[5].copy_of, 1);
  EXPECT_EQ(st.empty_boards, 2);
  EXPECT_EQ(st.copies, 2);
  EXPECT_EQ(st.kinds[1], 1 + 1 + 3 + 5 + 1);
  ASSERT_EQ(st.near_copies.size(), 4u);  // a~near, a~flags_only, near~far, near~flags_only
  EXPECT_EQ(st.near_copies[0].a, 0);
  EXPECT_EQ(st.near_copies[0].b, 3);
  EXPECT_EQ(st.near_copies[0].cells, 2);
  EXPECT_EQ(st.near_copies[1].b, 6);
  EXPECT_EQ(st.near_copies[1].cells, 0);
  const std::string json = stats_json({a, empty}, set_stats({a, empty}));
  EXPECT_NE(json.find("\"bonus\":[\"50 Points\",\"Extra Life\"]"), std::string::npos) << json;
}

TEST(SetStats, NearCopiesAreExactlyThePairsAtMostThreeCellsApart) {
  std::mt19937 rng(11);
  BoardBlocks set;
  // Sparse boards, and copies of them with 1 to 5 cells changed.
  for (int i = 0; i < 150; ++i) {
    BoardBlock b;
    b.fill(0xFF);
    for (int k = 0; k < 6; ++k) b[2 + rng() % 108] = static_cast<std::uint8_t>(0x10 + rng() % 4);
    set.push_back(b);
    if (i % 3 == 0) {
      const int changes = 1 + static_cast<int>(rng() % 5);
      for (int k = 0; k < changes; ++k) b[2 + rng() % 108] = static_cast<std::uint8_t>(rng() % 3);
      set.push_back(b);
    }
  }
  const SetStats st = set_stats(set);
  std::vector<std::pair<int, int>> brute;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (st.boards[i].copy_of >= 0) continue;
    for (std::size_t j = i + 1; j < set.size(); ++j) {
      if (st.boards[j].copy_of >= 0 || set[i] == set[j]) continue;
      int d = 0;
      for (std::size_t k = 2; k < 110; ++k) d += set[i][k] != set[j][k];
      if (d <= 3) brute.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
  }
  std::vector<std::pair<int, int>> found;
  for (const NearCopy& n : st.near_copies) found.emplace_back(n.a, n.b);
  EXPECT_EQ(found, brute);
  EXPECT_GT(brute.size(), 10u);
}

}  // namespace
