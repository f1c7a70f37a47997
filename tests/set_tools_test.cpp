// The board set as text, the diff, the three-way merge and the statistics,
// on sets built in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "files/board_blocks.h"
#include "files/board_text.h"
#include "files/set_alignment.h"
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

TEST(BoardText, EverySetComesBackByteForByteInEitherForm) {
  std::mt19937 rng(7);
  for (TextForm form : {TextForm::boards, TextForm::one_line})
    for (std::size_t count : {0u, 1u, 2u, 17u, 300u}) {
      const BoardBlocks set = random_set(rng, count);
      std::string text;
      append_board_set_text(set, text, form);
      BoardBlocks back;
      std::string why;
      ASSERT_TRUE(parse_board_set_text(text, back, why)) << why;
      EXPECT_EQ(board_set_bytes(back), board_set_bytes(set));
    }
}

// The one-line form gives each board one line without its number, so that a
// board inserted at the front changes one line of the text and the count.
TEST(BoardText, TheOneLineFormChangesOnlyTheLinesOfChangedBoards) {
  BoardBlock b = board(3);
  b[0] = 0x12;
  b[1] = 0x80;
  std::string text;
  append_board_set_text({b}, text, TextForm::one_line);
  EXPECT_EQ(text.substr(0, 67), "zelmor-boards 1\nflags 80  reserved 12  03 00 FF FF FF FF FF FF FF  ");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

  std::mt19937 rng(9);
  const BoardBlocks set = random_set(rng, 50);
  BoardBlocks inserted = set;
  inserted.insert(inserted.begin(), board(1));
  std::string before, after;
  append_board_set_text(set, before, TextForm::one_line);
  append_board_set_text(inserted, after, TextForm::one_line);
  const std::string first_line = after.substr(after.find('\n') + 1, after.find('\n', after.find('\n') + 1) - after.find('\n'));
  EXPECT_EQ(after, "zelmor-boards 51\n" + first_line + before.substr(before.find('\n') + 1));
}

// A file that counts no boards is one blank board to the editor; its text
// is that count, which says so, and builds back to the same two bytes.
TEST(BoardText, ACountOfZeroSaysWhatTheEditorOpens) {
  std::string text;
  append_board_set_text({}, text);
  EXPECT_EQ(text,
            "zelmor-boards 0\n# A count of 0: the editor opens this file as one blank board (flags FF, reserved FF, "
            "every cell FF).\n");
  BoardBlocks back = {board(1)};
  std::string why;
  ASSERT_TRUE(parse_board_set_text(text, back, why)) << why;
  EXPECT_EQ(board_set_bytes(back), std::string(2, '\0'));
}

// Read in pieces of any size, a text reads as it does whole; a byte-order
// mark before it, and any spacing, are taken; a line longer than any line a
// text can have is refused as soon as it is seen, so that endless input
// costs no memory.
TEST(BoardText, ReadsInPiecesAndRefusesALineLongerThanAnyAtOnce) {
  std::mt19937 rng(4);
  const BoardBlocks set = random_set(rng, 3);
  std::string text;
  append_board_set_text(set, text);
  const std::string spaced = "\xEF\xBB\xBF# made on Windows\r\n" + std::string(3000, ' ') + text.substr(0, 30) +
                             std::string(100000, '\t') + text.substr(30);
  for (std::size_t piece : {1u, 2u, 7u, 4096u, 1000000u}) {
    SCOPED_TRACE(piece);
    BoardTextReader reader;
    for (std::size_t at = 0; at < spaced.size(); at += piece)
      ASSERT_TRUE(reader.add_text(std::string_view(spaced).substr(at, piece))) << reader.error();
    ASSERT_TRUE(reader.finish()) << reader.error();
    EXPECT_TRUE(reader.boards() == set);
  }

  BoardTextReader reader;
  ASSERT_TRUE(reader.add_text("zelmor-boards 1\n"));
  const std::string zeros(64 * 1024, '\0');
  std::size_t fed = 0;
  while (fed < (1u << 24) && reader.add_text(zeros)) fed += zeros.size();
  EXPECT_LT(fed, 2 * zeros.size());
  EXPECT_EQ(reader.error().substr(0, 45), "line 2: longer than any line of a board set t");
  // A comment runs on as long as it likes.
  BoardTextReader comment;
  ASSERT_TRUE(comment.add_text("# " + std::string(1 << 20, 'c') + "\n" + text));
  EXPECT_TRUE(comment.finish()) << comment.error();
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
      {"one line without reserved", "zelmor-boards 1\nflags 80 12\n", "line 2: expected \"flags XX  reserved XX\" and the 108 cells of board 0"},
      {"one line short", "zelmor-boards 1\nflags 80 reserved 12 FF FF\n", "line 2: board 0 must hold 108 cells, not 2"},
      {"one line, bad cell", "zelmor-boards 1\nflags 80 reserved 12" + [] {
         std::string r;
         for (int k = 0; k < 108; ++k) r += k == 10 ? " GG" : " FF";
         return r + "\n";
       }(),
       "line 2: cell 1,1 of board 0 must be two hex digits, not \"GG\""},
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
      {"to no boards", {}, "removed board 0\nremoved board 1\nremoved board 2\nremoved board 3\nremoved board 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = diff_text(base, c.b, "a", "b");
    ASSERT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.expected);
  }
  EXPECT_EQ(diff_text(base, base, "a", "b"), "");
  // A board painted over where it stands is that board changed, however
  // unlike its old self: pairing costs at most 110, a removal and an
  // addition 112.
  BoardBlocks replaced = base;
  replaced[2].fill(0x05);
  const std::string text = diff_text(base, replaced, "a", "b");
  EXPECT_EQ(text.substr(text.find('\n') + 1, 56), "changed board 2 -> 2: flags FF -> 05, reserved FF -> 05\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 108);  // the summary, the board, every cell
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
  // Inserting a copy beside its original is one insertion; of the two
  // equal places the earlier one is named (the alignment is read from the
  // end, pairing boards while it can).
  const BoardBlocks a = {board(0), board(1), board(0), board(1)};
  const BoardBlocks b = {board(0), board(1), board(0), board(0), board(1)};
  const std::string text = diff_text(a, b, "a", "b");
  EXPECT_EQ(text.substr(text.find('\n') + 1), "added board 2\n");

  // A board that has a copy further on and is then changed is a changed
  // board where it stands, not a move of its copy.
  const BoardBlocks c = {board(1), board(2), board(3), board(2)};
  const BoardBlocks d = {board(1), with_cell(board(2), 11, 8, 0x10), board(3), board(2)};
  const std::string changed = diff_text(c, d, "c", "d");
  EXPECT_EQ(changed.substr(changed.find('\n') + 1, 21), "changed board 1 -> 1\n");
}

// --- Alignment -------------------------------------------------------------

// The alignment as the whole cost table gives it, in plain loops: pairing
// costs the differing bytes, an unpaired board 56; read back from the last
// cell, preferring a pair, then a removal, then an addition. Removed and
// added boards of equal bytes then pair up as moves, in order.
struct Reference {
  std::vector<int> a_to_b, b_to_a;
  std::vector<bool> moved;
  long cost = 0;
};

int differing_bytes(const BoardBlock& x, const BoardBlock& y) {
  int d = 0;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (x[k] != y[k]) ++d;
  return d;
}

Reference reference_alignment(const BoardBlocks& a, const BoardBlocks& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<long>> cost(n + 1, std::vector<long>(m + 1));
  for (std::size_t i = 0; i <= n; ++i)
    for (std::size_t j = 0; j <= m; ++j) {
      if (i == 0) cost[i][j] = 56 * static_cast<long>(j);
      else if (j == 0) cost[i][j] = 56 * static_cast<long>(i);
      else
        cost[i][j] = std::min({cost[i - 1][j - 1] + differing_bytes(a[i - 1], b[j - 1]), cost[i - 1][j] + 56,
                               cost[i][j - 1] + 56});
    }
  Reference r;
  r.cost = cost[n][m];
  r.a_to_b.assign(n, -1);
  r.b_to_a.assign(m, -1);
  r.moved.assign(n, false);
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + differing_bytes(a[i - 1], b[j - 1])) {
      --i, --j;
      r.a_to_b[i] = static_cast<int>(j);
      r.b_to_a[j] = static_cast<int>(i);
    } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 56) {
      --i;
    } else {
      --j;
    }
  }
  for (std::size_t j = 0; j < m; ++j) {
    if (r.b_to_a[j] >= 0) continue;
    for (std::size_t i = 0; i < n; ++i)
      if (r.a_to_b[i] < 0 && a[i] == b[j]) {
        r.a_to_b[i] = static_cast<int>(j);
        r.b_to_a[j] = static_cast<int>(i);
        r.moved[i] = true;
        break;
      }
  }
  return r;
}

// Boards drawn from few kinds, as packs are: blank boards, boards with one
// brick, copies of a template with a cell or the flags changed, and now and
// then a board unlike the others.
class PackMaker {
 public:
  explicit PackMaker(std::uint32_t seed) : rng_(seed) {}

  BoardBlock any_board() {
    BoardBlock b;
    b.fill(0xFF);
    switch (pick(6)) {
      case 0:
      case 1:
        break;  // blank
      case 2:
        b[2 + pick(4)] = static_cast<std::uint8_t>(0x10 + pick(2));  // one brick, in few places
        break;
      case 3:
      case 4:
        b = board(1);
        if (pick(2)) b[2 + pick(108)] = static_cast<std::uint8_t>(pick(3));
        else b[1] = static_cast<std::uint8_t>(pick(3));
        break;
      default:
        for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(rng_());
    }
    return b;
  }
  BoardBlocks pack(std::size_t most) {
    BoardBlocks s(pick(static_cast<int>(most) + 1));
    for (BoardBlock& b : s) b = any_board();
    return s;
  }
  // A few cells painted (or the flags set) on the board.
  void edit(BoardBlock& b) {
    const int cells = 1 + pick(3);
    for (int k = 0; k < cells; ++k) b[2 + pick(108)] = static_cast<std::uint8_t>(0x10 + pick(4));
    if (pick(4) == 0) b[1] = static_cast<std::uint8_t>(pick(256));
  }
  // The pack after a few inserts, removals, moves and edits.
  BoardBlocks change(BoardBlocks s) {
    for (int steps = pick(4); steps-- > 0;) {
      const std::size_t at = pick(static_cast<int>(s.size()) + 1);
      switch (pick(4)) {
        case 0:
          s.insert(s.begin() + static_cast<long>(at), any_board());
          break;
        case 1:
          if (at < s.size()) s.erase(s.begin() + static_cast<long>(at));
          break;
        case 2:
          if (at < s.size()) {
            const BoardBlock moving = s[at];
            s.erase(s.begin() + static_cast<long>(at));
            s.insert(s.begin() + static_cast<long>(pick(static_cast<int>(s.size()) + 1)), moving);
          }
          break;
        default:
          if (at < s.size()) edit(s[at]);
      }
    }
    return s;
  }
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

 private:
  std::mt19937 rng_;
};

TEST(SetAlignment, IsTheWholeTablesCheapestAlignmentOnPacksFullOfCopies) {
  PackMaker make(5);
  for (int round = 0; round < 4000; ++round) {
    const BoardBlocks a = make.pack(round < 3000 ? 10 : 60);
    const BoardBlocks b = make.change(round % 7 == 0 ? make.pack(10) : a);
    const Reference want = reference_alignment(a, b);
    const SetAlignment got = align_sets(a, b);
    ASSERT_EQ(got.a_to_b, want.a_to_b) << "round " << round;
    ASSERT_EQ(got.b_to_a, want.b_to_a) << "round " << round;
    ASSERT_EQ(got.moved, want.moved) << "round " << round;
    ASSERT_EQ(got.cost, want.cost) << "round " << round;
    ASSERT_TRUE(got.whole);
  }
}

// Sets with many changes make the band widen several times; the path is
// still the whole table's.
TEST(SetAlignment, AWideningBandKeepsTheWholeTablesPath) {
  PackMaker make(8);
  for (int round = 0; round < 30; ++round) {
    const BoardBlocks a = make.pack(300);
    BoardBlocks b = a;
    for (int k = 0; k < 40; ++k) b = make.change(b);
    for (std::size_t k = 0; k < b.size(); k += 1 + make.pick(4)) make.edit(b[k]);
    const Reference want = reference_alignment(a, b);
    const SetAlignment got = align_sets(a, b);
    ASSERT_EQ(got.a_to_b, want.a_to_b) << "round " << round;
    ASSERT_EQ(got.cost, want.cost) << "round " << round;
  }
}

// When the table would need more cells than allowed, the best alignment
// within the budget is taken and said to be so: a real alignment (pairs in
// order on both sides) whose cost is what its steps cost.
TEST(SetAlignment, ABudgetTooSmallGivesTheBestAlignmentWithinIt) {
  PackMaker make(13);
  for (int round = 0; round < 200; ++round) {
    const BoardBlocks a = make.pack(80), b = make.pack(80);
    const std::size_t budget = static_cast<std::size_t>(50 + make.pick(400));
    const SetAlignment got = align_sets(a, b, budget);
    const Reference best = reference_alignment(a, b);
    long cost = 0;
    int last_b = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int j = got.a_to_b[i];
      if (j < 0 || got.moved[i]) {
        cost += 56;
        continue;
      }
      ASSERT_GT(j, last_b);
      ASSERT_EQ(got.b_to_a[static_cast<std::size_t>(j)], static_cast<int>(i));
      last_b = j;
      cost += differing_bytes(a[i], b[static_cast<std::size_t>(j)]);
    }
    for (std::size_t j = 0; j < b.size(); ++j) cost += got.b_to_a[j] < 0 || got.moved[static_cast<std::size_t>(got.b_to_a[j])] ? 56 : 0;
    EXPECT_EQ(got.cost, cost);
    EXPECT_GE(got.cost, best.cost);
    if (got.cost > best.cost) {
      EXPECT_FALSE(got.whole);
    }
  }
  // Two sets of very different lengths, where even the band between the
  // corners is over the budget.
  const BoardBlocks few = make.pack(3), many(2000, board(4));
  const SetAlignment got = align_sets(few, many, 500);
  EXPECT_FALSE(got.whole);
  EXPECT_EQ(std::count(got.b_to_a.begin(), got.b_to_a.end(), -1), 2000 - std::count_if(got.a_to_b.begin(), got.a_to_b.end(), [](int j) { return j >= 0; }));
}

// The faults found from outside, on packs of blank boards.
TEST(SetAlignment, AnEditInPlaceAmongBlankBoardsIsAChangeOfThatBoard) {
  BoardBlock blank;
  blank.fill(0xFF);
  const BoardBlocks fifty(50, blank);
  BoardBlocks painted = fifty;
  painted[10] = with_cell(blank, 0, 3, 0x10);
  EXPECT_EQ(diff_text(fifty, painted, "a", "b"),
            "a -> b: 50 -> 50 boards; 0 added, 0 removed, 0 moved, 1 changed\nchanged board 10 -> 10\n  0,3: FF -> 10\n");

  for (std::size_t count : {2u, 3u}) {
    SCOPED_TRACE(count);
    const BoardBlocks base(count, blank);
    BoardBlocks ours = base, theirs = base, both = base;
    ours[0] = both[0] = with_cell(blank, 0, 0, 0x10);
    theirs[1] = both[1] = with_cell(blank, 5, 5, 0x21);
    const MergeResult r = merge_sets(base, ours, theirs);
    EXPECT_EQ(board_set_bytes(r.merged), board_set_bytes(both));
    EXPECT_EQ(merge_report(r), "");
  }
}

// Large packs of copies, as packs are: painting cells of many boards on
// both sides keeps every board where it stands, and the alignment stays
// quick because its band stays narrow.
TEST(SetAlignment, PaintingManyBoardsOfALargePackOfCopiesMergesInPlace) {
  BoardBlock blank;
  blank.fill(0xFF);
  const BoardBlocks base(20000, blank);
  BoardBlocks ours = base, theirs = base, both = base;
  std::mt19937 rng(2);
  for (int k = 0; k < 600; ++k) {
    const std::size_t at = rng() % base.size();
    BoardBlocks& side = at % 2 ? ours : theirs;
    for (int c = 0; c < 3; ++c) side[at][2 + rng() % 108] = static_cast<std::uint8_t>(0x10 + rng() % 8);
    both[at] = side[at];
  }
  const MergeResult r = merge_sets(base, ours, theirs);
  EXPECT_EQ(r.conflicts.size(), 0u);
  EXPECT_TRUE(r.merged == both);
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

// The merge as its rules say, written plainly from the reference
// alignments: per base board its partner on each side or none; the boards
// a side added go before the base board that follows them on that side;
// where both sides added at one place, ours first, then theirs unless the
// same; a board changed on both sides merges byte by byte.
MergeResult reference_merge(const BoardBlocks& base, const BoardBlocks& ours, const BoardBlocks& theirs) {
  struct Side {
    std::vector<int> partner;                // per base board
    std::vector<std::vector<BoardBlock>> added;  // per gap before base board g
  };
  auto side_of = [&](const BoardBlocks& side) {
    const Reference al = reference_alignment(base, side);
    Side s;
    s.partner.assign(base.size(), -1);
    for (std::size_t i = 0; i < base.size(); ++i)
      if (al.a_to_b[i] >= 0 && !al.moved[i]) s.partner[i] = al.a_to_b[i];
    s.added.resize(base.size() + 1);
    std::size_t gap = 0;
    for (std::size_t j = 0; j < side.size(); ++j) {
      const auto at = std::find(s.partner.begin(), s.partner.end(), static_cast<int>(j));
      if (at != s.partner.end()) gap = static_cast<std::size_t>(at - s.partner.begin()) + 1;
      else s.added[gap].push_back(side[j]);
    }
    return s;
  };
  const Side o = side_of(ours), t = side_of(theirs);
  MergeResult r;
  for (std::size_t g = 0; g <= base.size(); ++g) {
    for (const BoardBlock& b : o.added[g]) r.merged.push_back(b);
    if (o.added[g] != t.added[g])
      for (const BoardBlock& b : t.added[g]) r.merged.push_back(b);
    if (g == base.size()) break;
    const int here = static_cast<int>(r.merged.size());
    const BoardBlock& was = base[g];
    const bool in_ours = o.partner[g] >= 0, in_theirs = t.partner[g] >= 0;
    const BoardBlock x = in_ours ? ours[static_cast<std::size_t>(o.partner[g])] : was;
    const BoardBlock y = in_theirs ? theirs[static_cast<std::size_t>(t.partner[g])] : was;
    if (!in_ours && !in_theirs) continue;
    // Every conflict names the board's place on each side and in the merge.
    auto conflict = [&](MergeConflict::Kind kind, int board) {
      MergeConflict c{kind, board, static_cast<int>(g)};
      c.ours_board = o.partner[g], c.theirs_board = t.partner[g], c.place = here;
      return c;
    };
    if (!in_ours) {
      if (y != was) r.conflicts.push_back(conflict(MergeConflict::Kind::deleted_ours, -1));
      continue;
    }
    if (!in_theirs) {
      if (x != was) {
        r.conflicts.push_back(conflict(MergeConflict::Kind::deleted_theirs, here));
        r.merged.push_back(x);
      }
      continue;
    }
    BoardBlock m = was;
    for (std::size_t k = 0; k < m.size(); ++k) {
      if (x[k] == y[k] || y[k] == was[k]) m[k] = x[k];
      else if (x[k] == was[k]) m[k] = y[k];
      else {
        m[k] = x[k];
        MergeConflict c = conflict(
            k == 0 ? MergeConflict::Kind::reserved : k == 1 ? MergeConflict::Kind::flags : MergeConflict::Kind::cell, here);
        if (k >= 2) c.row = static_cast<int>(k - 2) / 9, c.col = static_cast<int>(k - 2) % 9;
        c.base = was[k], c.ours = x[k], c.theirs = y[k];
        r.conflicts.push_back(c);
      }
    }
    r.merged.push_back(m);
  }
  return r;
}

bool same_conflicts(const std::vector<MergeConflict>& x, const std::vector<MergeConflict>& y) {
  if (x.size() != y.size()) return false;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (x[k].kind != y[k].kind || x[k].board != y[k].board || x[k].base_board != y[k].base_board ||
        x[k].row != y[k].row || x[k].col != y[k].col || x[k].base != y[k].base || x[k].ours != y[k].ours ||
        x[k].theirs != y[k].theirs || x[k].ours_board != y[k].ours_board || x[k].theirs_board != y[k].theirs_board ||
        x[k].place != y[k].place)
      return false;
  return true;
}

TEST(SetMerge, IsTheReferenceMergeOnPacksFullOfCopies) {
  PackMaker make(17);
  for (int round = 0; round < 3000; ++round) {
    const BoardBlocks base = make.pack(10);
    const BoardBlocks ours = make.change(base), theirs = make.change(base);
    const MergeResult want = reference_merge(base, ours, theirs);
    const MergeResult got = merge_sets(base, ours, theirs);
    ASSERT_TRUE(got.merged == want.merged) << "round " << round;
    ASSERT_TRUE(same_conflicts(got.conflicts, want.conflicts)) << "round " << round << "\n"
                                                               << merge_report(got) << "--\n" << merge_report(want);
  }
}

TEST(SetMerge, KeepsItsLawsOnPacksFullOfCopies) {
  PackMaker make(23);
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks base = make.pack(12);
    const BoardBlocks x = make.change(base), y = make.change(base);
    // What one side did is the merge when the other did nothing, or the same.
    for (const auto& [o, t, want] : {std::tuple{&x, &base, &x}, std::tuple{&base, &y, &y}, std::tuple{&x, &x, &x}}) {
      const MergeResult r = merge_sets(base, *o, *t);
      ASSERT_TRUE(r.merged == *want);
      ASSERT_TRUE(r.conflicts.empty()) << merge_report(r);
    }
    // Cells painted on different boards on the two sides: no conflict,
    // the count kept, each edit on its board.
    BoardBlocks ours = base, theirs = base, both = base;
    for (std::size_t k = 0; k < base.size(); ++k) {
      const int who = make.pick(3);
      if (who == 0) continue;
      BoardBlocks& side = who == 1 ? ours : theirs;
      make.edit(side[k]);
      both[k] = side[k];
    }
    const MergeResult r = merge_sets(base, ours, theirs);
    ASSERT_TRUE(r.merged == both);
    ASSERT_TRUE(r.conflicts.empty()) << merge_report(r);
  }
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
  // a begins a group that near (2 cells apart) and flags_only (its cells
  // the same) join; far is 4 cells from a, the empty board 4 from a too.
  ASSERT_EQ(st.near_copies.size(), 2u);
  EXPECT_EQ(st.near_copies[0].a, 0);
  EXPECT_EQ(st.near_copies[0].b, 3);
  EXPECT_EQ(st.near_copies[0].cells, 2);
  EXPECT_EQ(st.near_copies[1].a, 0);
  EXPECT_EQ(st.near_copies[1].b, 6);
  EXPECT_EQ(st.near_copies[1].cells, 0);
  EXPECT_EQ(st.near_copy_groups, 1);
  EXPECT_EQ(st.boards[6].near_copy_of, 0);
  EXPECT_EQ(st.boards[4].near_copy_of, -1);
  const std::string json = stats_json({a, empty}, set_stats({a, empty}));
  EXPECT_NE(json.find("\"bonus\":[\"50 Points\",\"Extra Life\"]"), std::string::npos) << json;
}

// The groups as their rule says, in plain loops over every pair: in set
// order, a board that is not an exact copy joins the first board that began
// a group and is at most 3 cells away; else it begins one.
std::vector<int> reference_groups(const BoardBlocks& set, std::size_t up_to) {
  std::vector<int> near_copy_of(set.size(), -1), began;
  for (std::size_t i = 0; i < up_to; ++i) {
    bool copy = false;
    for (std::size_t j = 0; j < i && !copy; ++j) copy = set[j] == set[i];
    if (copy) continue;
    for (int l : began) {
      int cells = 0;
      for (std::size_t k = 2; k < 110; ++k) cells += set[static_cast<std::size_t>(l)][k] != set[i][k];
      if (cells <= 3) {
        near_copy_of[i] = l;
        break;
      }
    }
    if (near_copy_of[i] < 0) began.push_back(static_cast<int>(i));
  }
  return near_copy_of;
}

// Packs of sparse boards, their near copies (1 to 5 cells changed, or only
// the flags) and exact copies; and boards whose cells are all equal.
TEST(SetStats, NearCopiesGroupAsTheirRuleSaysOnAnyPack) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    BoardBlocks set;
    for (int i = 0; i < 150; ++i) {
      BoardBlock b;
      b.fill(0xFF);
      for (int k = static_cast<int>(rng() % 7); k > 0; --k) b[2 + rng() % 108] = static_cast<std::uint8_t>(0x10 + rng() % 4);
      set.push_back(b);
      if (rng() % 3 == 0) {
        if (rng() % 4 == 0) b[1] = static_cast<std::uint8_t>(rng());
        for (int changes = static_cast<int>(rng() % 6); changes > 0; --changes)
          b[2 + rng() % 108] = static_cast<std::uint8_t>(rng() % 3);
        set.push_back(b);
      }
      if (rng() % 10 == 0) set.push_back(set[rng() % set.size()]);
    }
    const SetStats st = set_stats(set);
    const std::vector<int> want = reference_groups(set, set.size());
    std::vector<int> got;
    for (const BoardStats& b : st.boards) got.push_back(b.near_copy_of);
    ASSERT_EQ(got, want) << "round " << round;
    EXPECT_EQ(st.near_copies_stopped_at, -1);
    for (const NearCopy& n : st.near_copies) {
      int cells = 0;
      for (std::size_t k = 2; k < 110; ++k) cells += set[static_cast<std::size_t>(n.a)][k] != set[static_cast<std::size_t>(n.b)][k];
      EXPECT_EQ(n.cells, cells);
    }
  }
}

// Thousands of boards that differ only in their flags, or in one brick:
// one group, a line per board, whatever the number of pairs.
TEST(SetStats, APackOfNearCopiesIsOneGroup) {
  BoardBlocks flags_only(65535);
  for (std::size_t i = 0; i < flags_only.size(); ++i) {
    flags_only[i].fill(0xFF);
    flags_only[i][0] = static_cast<std::uint8_t>(i >> 8);
    flags_only[i][1] = static_cast<std::uint8_t>(i);
  }
  SetStats st = set_stats(flags_only);
  EXPECT_EQ(st.near_copy_groups, 1);
  EXPECT_EQ(st.near_copies.size(), 65534u);
  EXPECT_EQ(st.boards[65534].near_copy_of, 0);

  BoardBlocks one_brick(2000);
  for (std::size_t i = 0; i < one_brick.size(); ++i) {
    one_brick[i].fill(0xFF);
    one_brick[i][2 + i % 108] = static_cast<std::uint8_t>(0x10 + i / 108);
  }
  st = set_stats(one_brick);
  EXPECT_EQ(st.near_copy_groups, 1);
  EXPECT_EQ(st.near_copies.size(), 1999u);
  const std::string text = stats_text(one_brick, st);
  EXPECT_NE(text.find("pack: 2000 boards, 0 empty, 0 exact copies, 1999 near copies in 1 group (at most 3 cells from"),
            std::string::npos);
  EXPECT_NE(text.find("\nboard 5  flags FF (50 Points, Decelerate, Clone, Permeate, Enlarge Paddle, Extra Life, Extra "
                      "Points, Detonate)  bricks 1  empty 107  kinds 1:1  palettes 0:1  near copy of 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nnear copy: board 0 and board 1999, 2 cells apart\n"), std::string::npos);
}

// The search stops when it has made its comparisons and says where: the
// boards before that are grouped as without a limit, the rest not at all.
TEST(SetStats, TheSearchForNearCopiesStopsAtItsBudgetAndSaysWhere) {
  // Boards far apart from each other that share most of their cells, so
  // that every board is compared with every earlier one.
  std::mt19937 rng(4);
  BoardBlocks set(400);
  for (BoardBlock& b : set) {
    b.fill(0xFF);
    for (int k = 0; k < 108; k += 6) b[2 + k] = static_cast<std::uint8_t>(rng() % 16);
  }
  const SetStats st = set_stats(set, 5000);
  ASSERT_GT(st.near_copies_stopped_at, 0);
  ASSERT_LT(st.near_copies_stopped_at, 400);
  const std::vector<int> want = reference_groups(set, static_cast<std::size_t>(st.near_copies_stopped_at));
  for (std::size_t i = 0; i < set.size(); ++i) EXPECT_EQ(st.boards[i].near_copy_of, want[i]) << i;
  EXPECT_NE(stats_text(set, st).find("pack near copies looked for up to board " + std::to_string(st.near_copies_stopped_at) +
                                     " only"),
            std::string::npos);
  EXPECT_NE(stats_json(set, st).find("\"near_copies_stopped_at\":" + std::to_string(st.near_copies_stopped_at)),
            std::string::npos);
}

}  // namespace
