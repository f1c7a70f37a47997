#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board_set.h"
#include "platform/scripted_platform.h"

namespace {

class BoardSetTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};

  void SetUp() override {
    free_boards();
    set_board_alloc_limit(-1);
  }
  void TearDown() override {
    set_board_alloc_limit(-1);
    free_boards();
  }

  // A set of n boards, each marked by its position in `reserved`, with the
  // board at `current` current. Returns the boards in set order.
  static std::vector<Board*> make_set(int n, int current) {
    std::vector<Board*> boards;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(append_board(), 1);
      current_board->reserved = static_cast<std::uint8_t>(i);
      boards.push_back(current_board);
    }
    current_board = boards[static_cast<std::size_t>(current)];
    return boards;
  }

  // The chain from the first board is exactly `expected`, linked both ways,
  // and each board's index is its position.
  static void expect_chain(const std::vector<Board*>& expected) {
    ASSERT_EQ(board_index(nullptr), static_cast<int>(expected.size()));
    ASSERT_EQ(first_board(), expected.empty() ? nullptr : expected.front());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Board* b = expected[i];
      EXPECT_EQ(b->prev, i == 0 ? nullptr : expected[i - 1]) << "board " << i;
      EXPECT_EQ(b->next, i + 1 == expected.size() ? nullptr : expected[i + 1]) << "board " << i;
      EXPECT_EQ(board_index(b), static_cast<int>(i));
    }
  }

  static bool all_cells_empty(const Board* b) {
    return std::all_of(std::begin(b->rows), std::end(b->rows), [](std::uint8_t c) { return c == 0xFF; });
  }
};

TEST_F(BoardSetTest, NewBoardsOfAFreshSetHaveAllBytesSet) {
  Board* made = make_board();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(current_board, nullptr) << "make_board links nothing";
  EXPECT_EQ(made->bonus_flags, 0xFF);
  EXPECT_EQ(made->reserved, 0xFF);
  EXPECT_TRUE(all_cells_empty(made));
  EXPECT_EQ(made->next, nullptr);
  EXPECT_EQ(made->prev, nullptr);
  release_board(made);

  ASSERT_EQ(insert_board(), 1);
  EXPECT_EQ(current_board->bonus_flags, 0xFF);
  EXPECT_EQ(current_board->reserved, 0xFF);
  expect_chain({current_board});
}

TEST_F(BoardSetTest, NewBoardsTakeTheCurrentBoardsHeaderBytes) {
  ASSERT_EQ(append_board(), 1);
  Board* model = current_board;
  model->bonus_flags = 0x00;
  model->reserved = 0x12;
  model->cell(5) = 0x10;

  Board* made = make_board();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->bonus_flags, 0x00);
  EXPECT_EQ(made->reserved, 0x12);
  EXPECT_TRUE(all_cells_empty(made));
  release_board(made);

  for (int (*add)() : {insert_board, append_board}) {
    current_board = model;
    ASSERT_EQ(add(), 1);
    EXPECT_NE(current_board, model);
    EXPECT_EQ(current_board->bonus_flags, 0x00);
    EXPECT_EQ(current_board->reserved, 0x12);
    EXPECT_TRUE(all_cells_empty(current_board));
  }
  EXPECT_TRUE(ui.errors.empty());
}

// Insert and append at the start, in the middle and at the end of three boards.
struct AddCase {
  const char* name;
  bool insert;
  int current;
  int new_position;  // where the new board lands in the set
};

class BoardSetAdd : public BoardSetTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(BoardSetAdd, LinksTheNewBoardBesideTheCurrentOne) {
  const AddCase& c = GetParam();
  std::vector<Board*> boards = make_set(3, c.current);
  ASSERT_EQ(c.insert ? insert_board() : append_board(), 1);
  boards.insert(boards.begin() + c.new_position, current_board);
  expect_chain(boards);
  EXPECT_EQ(board_index(current_board), c.new_position);
}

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

TEST_P(BoardSetDelete, UnlinksTheCurrentBoardAndPicksANeighbour) {
  const DeleteCase& c = GetParam();
  const std::vector<Board*> boards = make_set(c.count, c.current);
  set_board_alloc_limit(0);  // with a neighbour, no board is made
  delete_board();
  std::vector<Board*> left;
  for (int i : c.left) left.push_back(boards[static_cast<std::size_t>(i)]);
  expect_chain(left);
  EXPECT_EQ(current_board, boards[static_cast<std::size_t>(c.becomes_current)]);
  EXPECT_TRUE(ui.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Positions, BoardSetDelete,
                         ::testing::Values(DeleteCase{"FirstOfThree", 3, 0, {1, 2}, 1},
                                           DeleteCase{"MiddleOfThree", 3, 1, {0, 2}, 2},
                                           DeleteCase{"LastOfThree", 3, 2, {0, 1}, 1},
                                           DeleteCase{"FirstOfTwo", 2, 0, {1}, 1},
                                           DeleteCase{"LastOfTwo", 2, 1, {0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardSetTest, DeletingTheOnlyBoardLeavesABlankBoardWithItsHeaderBytes) {
  ASSERT_EQ(append_board(), 1);
  Board* only = current_board;
  only->bonus_flags = 0x21;
  only->reserved = 0x00;
  only->cell(0) = 0x04;
  delete_board();
  ASSERT_NE(current_board, nullptr);
  expect_chain({current_board});
  EXPECT_EQ(current_board->bonus_flags, 0x21);
  EXPECT_EQ(current_board->reserved, 0x00);
  EXPECT_TRUE(all_cells_empty(current_board));
}

TEST_F(BoardSetTest, AnEmptySetIsValidForEveryOperation) {
  make_set(3, 1);
  free_boards();
  EXPECT_EQ(current_board, nullptr);
  EXPECT_EQ(first_board(), nullptr);
  EXPECT_EQ(board_index(nullptr), 0);
  free_boards();
  delete_board();
  EXPECT_EQ(current_board, nullptr);

  ASSERT_EQ(append_board(), 1);
  expect_chain({current_board});
  EXPECT_EQ(current_board->bonus_flags, 0xFF);
  EXPECT_EQ(current_board->reserved, 0xFF);
}

TEST_F(BoardSetTest, CountingNeverMovesTheCurrentBoard) {
  const std::vector<Board*> boards = make_set(4, 2);
  EXPECT_EQ(first_board(), boards[0]);
  EXPECT_EQ(board_index(boards[3]), 3);
  Board stranger{};
  EXPECT_EQ(board_index(&stranger), 4) << "a board not in the set counts the whole set";
  EXPECT_EQ(current_board, boards[2]);
}

TEST_F(BoardSetTest, ThePlaceOfTheCurrentBoardIsItsIndexAndTheCount) {
  EXPECT_EQ(current_board_place().position, 0);
  EXPECT_EQ(current_board_place().count, 0);
  for (int n : {1, 2, 5}) {
    for (int current = 0; current < n; ++current) {
      SCOPED_TRACE(testing::Message() << current << " of " << n);
      free_boards();
      make_set(n, current);
      const BoardPlace place = current_board_place();
      EXPECT_EQ(place.position, board_index(current_board));
      EXPECT_EQ(place.position, current);
      EXPECT_EQ(place.count, board_index(nullptr));
      EXPECT_EQ(place.count, n);
    }
  }
}

// Out of memory: every operation that makes a board says so once.
struct AllocFailCase {
  const char* name;
  int boards_before;  // the set before the operation, the last board current
  void (*operation)();
  int boards_after;
};

class BoardSetAllocFail : public BoardSetTest, public ::testing::WithParamInterface<AllocFailCase> {};

TEST_P(BoardSetAllocFail, ShowsTheMessageAndKeepsTheSetConsistent) {
  const AllocFailCase& c = GetParam();
  std::vector<Board*> boards = c.boards_before ? make_set(c.boards_before, c.boards_before - 1) : std::vector<Board*>{};
  Board* was_current = current_board;
  set_board_alloc_limit(0);
  c.operation();
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Error creating the board, chief."});
  EXPECT_EQ(board_index(nullptr), c.boards_after);
  if (c.boards_after == c.boards_before) {
    EXPECT_EQ(current_board, was_current);
    expect_chain(boards);
  } else {
    EXPECT_EQ(current_board, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BoardSetAllocFail,
    ::testing::Values(AllocFailCase{"Make", 1, [] { EXPECT_EQ(make_board(), nullptr); }, 1},
                      AllocFailCase{"InsertIntoTwo", 2, [] { EXPECT_EQ(insert_board(), 0); }, 2},
                      AllocFailCase{"AppendToTwo", 2, [] { EXPECT_EQ(append_board(), 0); }, 2},
                      AllocFailCase{"AppendToEmpty", 0, [] { EXPECT_EQ(append_board(), 0); }, 0},
                      AllocFailCase{"DeleteOnlyBoard", 1, [] { delete_board(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });


struct MoveCase {
  int n, current;
  bool earlier;
  int moved;                  // 1 when the board moved
  std::vector<int> order;     // positions of the old boards, in new set order
};

class BoardSetMove : public BoardSetTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BoardSetMove, SwapsTheCurrentBoardWithItsNeighbourAndKeepsItCurrent) {
  const MoveCase& c = GetParam();
  const std::vector<Board*> boards = make_set(c.n, c.current);
  EXPECT_EQ(c.earlier ? move_board_earlier() : move_board_later(), c.moved);
  EXPECT_EQ(current_board, boards[static_cast<std::size_t>(c.current)]);
  std::vector<Board*> expected;
  for (int i : c.order) expected.push_back(boards[static_cast<std::size_t>(i)]);
  expect_chain(expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardSetMove,
                         ::testing::Values(MoveCase{3, 1, true, 1, {1, 0, 2}}, MoveCase{3, 1, false, 1, {0, 2, 1}},
                                           MoveCase{3, 0, true, 0, {0, 1, 2}}, MoveCase{3, 2, false, 0, {0, 1, 2}},
                                           MoveCase{2, 1, true, 1, {1, 0}}, MoveCase{4, 2, false, 1, {0, 1, 3, 2}},
                                           MoveCase{1, 0, true, 0, {0}}));

TEST_F(BoardSetTest, BoardAtRemoveBoardAndTheGeneration) {
  const std::vector<Board*> boards = make_set(3, 2);
  EXPECT_EQ(board_at(0), boards[0]);
  EXPECT_EQ(board_at(2), boards[2]);
  EXPECT_EQ(board_at(3), nullptr);
  EXPECT_EQ(board_at(-1), nullptr);
  EXPECT_EQ(current_board, boards[2]);
  // Without a replacement: the next, else the previous board, else none.
  current_board = boards[1];
  remove_board();
  EXPECT_EQ(current_board, boards[2]);
  expect_chain({boards[0], boards[2]});
  remove_board();
  EXPECT_EQ(current_board, boards[0]);
  remove_board();
  EXPECT_EQ(current_board, nullptr);
  EXPECT_TRUE(ui.errors.empty());
  const unsigned long g = board_set_generation();
  free_boards();
  EXPECT_EQ(board_set_generation(), g + 1);
}

}  // namespace

// The set held as a vector: the same rules as the linked set above, with the
// current board an index.
namespace {
std::string order_of(const BoardSet& s) {
  std::string o;
  for (const Board& b : s.boards()) o += static_cast<char>('0' + b.cell(0));
  return o;
}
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
    BoardSet s = numbered(3, 1);
    s.board_at(1)->bonus_flags = 0x21;
    EXPECT_TRUE((s.*c.edit)()) << c.what;
    std::string order = order_of(s);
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
  s.remove_at(0);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.current_board(), nullptr);
  EXPECT_EQ(s.current_index(), -1);
  EXPECT_FALSE(s.delete_board());
  EXPECT_TRUE(s.append_board());  // into an empty set: blank, 0xFF header
  EXPECT_EQ(s.current_board()->bonus_flags, 0xFF);
  EXPECT_EQ(s.board_index(nullptr), 1);
}

TEST(BoardSetClass, ABoardThatCannotBeMadeChangesNothing) {
  BoardSet s = numbered(2, 1);
  s.set_alloc_limit(0);
  EXPECT_FALSE(s.insert_board());
  EXPECT_FALSE(s.append_board());
  EXPECT_EQ(order_of(s), "01");
  EXPECT_EQ(s.current_index(), 1);
}
