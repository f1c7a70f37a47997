/*
 * Checks how a BoardSet adds, deletes, moves and finds boards, and which board is current after
 * each step. Boards are marked by a byte so that their order can be read back after an edit: the
 * fixture's tests mark the reserved byte, the free-standing tests at the end mark cell 0.
 * Parameterized suites run one edit at several positions of a small set. Where a test limits
 * allocation, it does so after building its set, because building needs new boards too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board_set.h"

namespace {

class BoardSetTest : public ::testing::Test {
 protected:
  // A fresh set for each test, since gtest constructs the fixture anew every time.
  BoardSet set;

  // A set of n boards, each marked by its position in `reserved`, with the
  // board at `current` current.
  void make_set(int n, int current) {
    // Each append lands after the current board and becomes current, so the loop builds the boards
    // in order 0 to n-1. A new board copies the current one's header bytes, so without the
    // assignment every board would carry the mark of the first.
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(set.append_board());
      set.current_board()->reserved = static_cast<std::uint8_t>(i);
    }
    // With n of 0 the callers pass -1, the index an empty set reports.
    set.set_current(current);
  }

  // The set holds exactly the boards marked `expected`, in that order, and
  // each board's index is its position.
  void expect_order(const std::vector<int>& expected) {
    // A wrong count ends this helper before the loop can index past the end of the set. The
    // calling test still runs on, as a fatal assertion returns only from the function it stands
    // in.
    ASSERT_EQ(set.count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(set.boards()[i].reserved, expected[i]) << "board " << i;
      EXPECT_EQ(set.board_index(&set.boards()[i]), static_cast<int>(i));
    }
  }

  // 0xFF is the empty cell; the header bytes are not looked at.
  static bool all_cells_empty(const Board* b) {
    return std::all_of(std::begin(b->rows), std::end(b->rows), [](std::uint8_t c) { return c == 0xFF; });
  }
};

TEST_F(BoardSetTest, NewBoardsOfAFreshSetHaveAllBytesSet) {
  // No current board exists to copy a header from, so both header bytes come out as 0xFF.
  const Board made = set.make_board();
  EXPECT_EQ(set.count(), 0) << "make_board adds nothing";
  EXPECT_EQ(made.bonus_flags, 0xFF);
  EXPECT_EQ(made.reserved, 0xFF);
  EXPECT_TRUE(all_cells_empty(&made));

  ASSERT_TRUE(set.insert_board());
  EXPECT_EQ(set.current_board()->bonus_flags, 0xFF);
  EXPECT_EQ(set.current_board()->reserved, 0xFF);
  EXPECT_EQ(set.count(), 1);
}

TEST_F(BoardSetTest, NewBoardsTakeTheCurrentBoardsHeaderBytes) {
  ASSERT_TRUE(set.append_board());
  Board* model = set.current_board();
  model->bonus_flags = 0x00;
  model->reserved = 0x12;
  // This cell tells the model from the boards made after it, which copy its header but start with
  // empty cells.
  model->cell(5) = 0x10;

  const Board made = set.make_board();
  EXPECT_EQ(made.bonus_flags, 0x00);
  EXPECT_EQ(made.reserved, 0x12);
  EXPECT_TRUE(all_cells_empty(&made));

  for (bool (BoardSet::*add)() : {&BoardSet::insert_board, &BoardSet::append_board}) {
    // In the first round the model is the only board, at 0. The insert then takes position 0 and
    // pushes the model to 1, where the second round has to look for it.
    set.set_current(set.count() == 1 ? 0 : 1);  // the model
    ASSERT_EQ(set.current_board()->cell(5), 0x10);
    ASSERT_TRUE((set.*add)());
    EXPECT_EQ(set.current_board()->bonus_flags, 0x00);
    EXPECT_EQ(set.current_board()->reserved, 0x12);
    EXPECT_TRUE(all_cells_empty(set.current_board()));
  }
}

// Insert and append at the start, in the middle and at the end of three boards.
struct AddCase {
  const char* name;
  bool insert;
  int current;
  int new_position;  // where the new board lands in the set
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BoardSetAdd : public BoardSetTest, public ::testing::WithParamInterface<AddCase> {};

// An insert takes the current board's position and an append the one after it; either way the new
// board becomes current. For AppendInMiddle, current 1 gives new position 2 and the order 0, 1, 9,
// 2.
TEST_P(BoardSetAdd, PutsTheNewBoardBesideTheCurrentOne) {
  const AddCase& c = GetParam();
  make_set(3, c.current);
  ASSERT_TRUE(c.insert ? set.insert_board() : set.append_board());
  EXPECT_EQ(set.current_index(), c.new_position);
  // The new board carries a copy of the current board's mark, so it gets one that no other board
  // has.
  set.current_board()->reserved = 9;
  std::vector<int> expected = {0, 1, 2};
  expected.insert(expected.begin() + c.new_position, 9);
  expect_order(expected);
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, BoardSetAdd,
                         ::testing::Values(AddCase{"InsertAtFirst", true, 0, 0}, AddCase{"InsertInMiddle", true, 1, 1},
                                           AddCase{"InsertAtLast", true, 2, 2}, AddCase{"AppendAtFirst", false, 0, 1},
                                           AddCase{"AppendInMiddle", false, 1, 2},
                                           AddCase{"AppendAtLast", false, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Delete in each position: the next board becomes current, else the previous.
struct DeleteCase {
  const char* name;
  int count;
  int current;
  std::vector<int> left;  // positions of the boards that remain
  int becomes_current;    // position (before the delete) of the new current board
};

class BoardSetDelete : public BoardSetTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(BoardSetDelete, RemovesTheCurrentBoardAndPicksANeighbour) {
  const DeleteCase& c = GetParam();
  make_set(c.count, c.current);
  // Must follow make_set, whose appends would fail under a limit of 0.
  set.set_alloc_limit(0);  // with a neighbour, no board is made
  ASSERT_TRUE(set.delete_board());
  expect_order(c.left);
  // Marks are the positions before the delete, so this reads the old position directly. In
  // MiddleOfThree board 1 goes, and the current board is the one marked 2, now at index 1.
  EXPECT_EQ(set.current_board()->reserved, c.becomes_current);
}

INSTANTIATE_TEST_SUITE_P(Positions, BoardSetDelete,
                         ::testing::Values(DeleteCase{"FirstOfThree", 3, 0, {1, 2}, 1},
                                           DeleteCase{"MiddleOfThree", 3, 1, {0, 2}, 2},
                                           DeleteCase{"LastOfThree", 3, 2, {0, 1}, 1},
                                           DeleteCase{"FirstOfTwo", 2, 0, {1}, 1},
                                           DeleteCase{"LastOfTwo", 2, 1, {0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deleting the only board succeeds and never leaves the set empty: the cells are blanked, the
// header bytes stay.
TEST_F(BoardSetTest, DeletingTheOnlyBoardLeavesABlankBoardWithItsHeaderBytes) {
  ASSERT_TRUE(set.append_board());
  Board* only = set.current_board();
  only->bonus_flags = 0x21;
  only->reserved = 0x00;
  only->cell(0) = 0x04;
  set.set_alloc_limit(0);  // the blank board needs no new room
  ASSERT_TRUE(set.delete_board());
  ASSERT_EQ(set.count(), 1);
  EXPECT_EQ(set.current_board()->bonus_flags, 0x21);
  EXPECT_EQ(set.current_board()->reserved, 0x00);
  EXPECT_TRUE(all_cells_empty(set.current_board()));
}

TEST_F(BoardSetTest, AnEmptySetIsValidForEveryOperation) {
  make_set(3, 1);
  set.clear();
  EXPECT_EQ(set.current_board(), nullptr);
  EXPECT_EQ(set.board_at(0), nullptr);
  EXPECT_EQ(set.count(), 0);
  set.clear();
  // With no current board, delete and both moves refuse and return false.
  EXPECT_FALSE(set.delete_board());
  EXPECT_FALSE(set.move_board_earlier());
  EXPECT_FALSE(set.move_board_later());
  EXPECT_EQ(set.current_board(), nullptr);

  ASSERT_TRUE(set.append_board());
  EXPECT_EQ(set.count(), 1);
  // The header bytes are 0xFF again, so nothing of the boards cleared earlier carries over.
  EXPECT_EQ(set.current_board()->bonus_flags, 0xFF);
  EXPECT_EQ(set.current_board()->reserved, 0xFF);
}

TEST_F(BoardSetTest, CountingNeverMovesTheCurrentBoard) {
  make_set(4, 2);
  EXPECT_EQ(set.board_index(set.board_at(3)), 3);
  Board stranger{};
  // The answer for a board that is not found is the count, one past the last valid index, and a
  // null pointer gets the same answer.
  EXPECT_EQ(set.board_index(&stranger), 4) << "a board not in the set counts the whole set";
  EXPECT_EQ(set.board_index(nullptr), 4);
  EXPECT_EQ(set.current_index(), 2);
}

// Out of memory: no operation that makes a board changes the set.
struct AllocFailCase {
  const char* name;
  int boards_before;  // the set before the operation, the last board current
  bool (BoardSet::*operation)();
};

class BoardSetAllocFail : public BoardSetTest, public ::testing::WithParamInterface<AllocFailCase> {};

TEST_P(BoardSetAllocFail, SaysSoAndKeepsTheSetAsItWas) {
  const AllocFailCase& c = GetParam();
  // For the empty set this passes a current index of -1, which the check after the operation
  // expects to find unchanged.
  make_set(c.boards_before, c.boards_before - 1);
  set.set_alloc_limit(0);
  EXPECT_FALSE((set.*c.operation)());
  EXPECT_EQ(set.current_index(), c.boards_before - 1);
  std::vector<int> all;
  for (int i = 0; i < c.boards_before; ++i) all.push_back(i);
  expect_order(all);
}

INSTANTIATE_TEST_SUITE_P(Operations, BoardSetAllocFail,
                         ::testing::Values(AllocFailCase{"InsertIntoTwo", 2, &BoardSet::insert_board},
                                           AllocFailCase{"AppendToTwo", 2, &BoardSet::append_board},
                                           AllocFailCase{"AppendToEmpty", 0, &BoardSet::append_board}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
  int n, current;
  bool earlier;
  bool moved;
  std::vector<int> order;  // positions of the old boards, in new set order
};

class BoardSetMove : public BoardSetTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BoardSetMove, SwapsTheCurrentBoardWithItsNeighbourAndKeepsItCurrent) {
  const MoveCase& c = GetParam();
  make_set(c.n, c.current);
  EXPECT_EQ(c.earlier ? set.move_board_earlier() : set.move_board_later(), c.moved);
  // The mark travels with its board, so it still equals the old position after a swap. With four
  // boards and current 2, moving later gives 0, 1, 3, 2 and the board marked 2 is current at index
  // 3.
  EXPECT_EQ(set.current_board()->reserved, c.current);
  expect_order(c.order);
}

// These cases have no names, so gtest numbers them by their place in the list. A move past either
// end returns false and leaves the order alone.
INSTANTIATE_TEST_SUITE_P(Cases, BoardSetMove,
                         ::testing::Values(MoveCase{3, 1, true, true, {1, 0, 2}}, MoveCase{3, 1, false, true, {0, 2, 1}},
                                           MoveCase{3, 0, true, false, {0, 1, 2}},
                                           MoveCase{3, 2, false, false, {0, 1, 2}}, MoveCase{2, 1, true, true, {1, 0}},
                                           MoveCase{4, 2, false, true, {0, 1, 3, 2}},
                                           MoveCase{1, 0, true, false, {0}}));

TEST_F(BoardSetTest, BoardAtAndRemovingWithoutAReplacement) {
  make_set(3, 2);
  EXPECT_EQ(set.board_at(0)->reserved, 0);
  EXPECT_EQ(set.board_at(2)->reserved, 2);
  // An index outside the set, on either side, gives null.
  EXPECT_EQ(set.board_at(3), nullptr);
  EXPECT_EQ(set.board_at(-1), nullptr);
  // Without a replacement: the next, else the previous board, else none.
  set.remove_at(1);
  EXPECT_EQ(set.current_board()->reserved, 2);
  expect_order({0, 2});
  // Index 1 now holds the board marked 2. It is the last, so the current board falls back to the
  // one before it.
  set.remove_at(1);
  EXPECT_EQ(set.current_board()->reserved, 0);
  set.remove_at(0);
  EXPECT_EQ(set.current_board(), nullptr);
}

}  // namespace

// The set held as a vector: the same rules as the linked set above, with the
// current board an index.
namespace {
// One character per board, readable as a digit for marks 0 to 9. An empty cell 0 gives '0' + 255 =
// 303, which is cut to 47, the character '/'.
std::string order_of(const BoardSet& s) {
  std::string o;
  for (const Board& b : s.boards()) o += static_cast<char>('0' + b.cell(0));
  return o;
}
// Marks a cell where make_set marks the header: new boards copy header bytes but not cells, so an
// added board shows itself by an empty cell 0.
BoardSet numbered(int n, int current) {
  BoardSet s;
  for (int k = 0; k < n; ++k) {
    EXPECT_TRUE(s.append_board());
    s.current_board()->cell(0) = static_cast<std::uint8_t>(k);
  }
  s.set_current(current);
  return s;
}
}  // namespace

TEST(BoardSetClass, EditsKeepTheOrderAndTheCurrentBoard) {
  struct Case {
    const char* what;
    bool (BoardSet::*edit)();
    const char* order_after;
    int current_after;
  };
  const Case cases[] = {
      {"insert before the middle", &BoardSet::insert_board, "0?12", 1},
      {"append after the middle", &BoardSet::append_board, "01?2", 2},
      {"delete the middle: the next takes its place", &BoardSet::delete_board, "02", 1},
      {"move earlier", &BoardSet::move_board_earlier, "102", 0},
      {"move later", &BoardSet::move_board_later, "021", 2},
  };
  for (const Case& c : cases) {
    // Every case starts from a set of its own, order 012 with board 1 current.
    BoardSet s = numbered(3, 1);
    s.board_at(1)->bonus_flags = 0x21;
    EXPECT_TRUE((s.*c.edit)()) << c.what;
    std::string order = order_of(s);
    // Shows boards that the edit made as '?', so an insert before board 1 reads 0?12.
    for (std::size_t i = 0; i < order.size(); ++i)
      if (s.boards()[i].cell(0) == 0xFF) order[i] = '?';
    EXPECT_EQ(order, c.order_after) << c.what;
    EXPECT_EQ(s.current_index(), c.current_after) << c.what;
  }
  // A new board takes the current board's header bytes.
  BoardSet s = numbered(3, 1);
  s.board_at(1)->bonus_flags = 0x21;
  s.board_at(1)->reserved = 0x05;
  ASSERT_TRUE(s.insert_board());
  EXPECT_EQ(s.current_board()->bonus_flags, 0x21);
  EXPECT_EQ(s.current_board()->reserved, 0x05);
}

TEST(BoardSetClass, EndsOfTheSet) {
  BoardSet s = numbered(2, 0);
  EXPECT_FALSE(s.move_board_earlier());
  s.set_current(1);
  EXPECT_FALSE(s.move_board_later());
  EXPECT_TRUE(s.delete_board());  // the last board: the previous becomes current
  EXPECT_EQ(s.current_index(), 0);
  s.current_board()->bonus_flags = 0x33;
  s.current_board()->cell(5) = 0x10;
  EXPECT_TRUE(s.delete_board());  // the only board gives way to a blank one with its header
  ASSERT_EQ(s.count(), 1);
  EXPECT_EQ(s.current_board()->bonus_flags, 0x33);
  EXPECT_EQ(s.current_board()->cell(5), 0xFF);
  // Unlike delete_board, remove_at puts no blank board in place of the last one, so the set really
  // becomes empty.
  s.remove_at(0);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.current_board(), nullptr);
  EXPECT_EQ(s.current_index(), -1);
  EXPECT_FALSE(s.delete_board());
  EXPECT_TRUE(s.append_board());  // into an empty set: blank, 0xFF header
  EXPECT_EQ(s.current_board()->bonus_flags, 0xFF);
  // A null pointer is not found, so the result is the count, now 1.
  EXPECT_EQ(s.board_index(nullptr), 1);
}

// Both ways of adding must fail before they touch the order or the current index.
TEST(BoardSetClass, ABoardThatCannotBeMadeChangesNothing) {
  BoardSet s = numbered(2, 1);
  s.set_alloc_limit(0);
  EXPECT_FALSE(s.insert_board());
  EXPECT_FALSE(s.append_board());
  EXPECT_EQ(order_of(s), "01");
  EXPECT_EQ(s.current_index(), 1);
}
