// The merge session on the document: the merge zelm-tool makes, each
// conflict's three versions, the user's choices as steps of the history,
// and the bytes and exit status the program ends with.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "compare/merge_session.h"
#include "compare/set_source.h"
#include "compare_packs.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "files/board_set_file.h"
#include "files/safe_file.h"

namespace {

using compare_packs::board;
using compare_packs::cell_of;
using Side = MergeSession::Side;

// A merge resolved in a session, saved as the window saves: the document's
// bytes to OUT, the document then named by it.
class MergeSessionTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  Document doc;
  std::string out() const { return (dir.path() + "/out.zbd").toStdString(); }
  std::optional<MergeSession> session;
  void start(const BoardBlocks& base, const BoardBlocks& ours, const BoardBlocks& theirs) {
    session.emplace(doc, base, ours, theirs, out());
  }
  void save() {
    ASSERT_TRUE(safe_file::write_whole(out(), *session->out_bytes()));
    doc.set_document(out());
  }
  BoardBlocks saved() const {
    BoardBlocks set;
    std::string why;
    EXPECT_TRUE(read_set_file(out(), set, why)) << why;
    return set;
  }
};

BoardBlock with_cell(BoardBlock b, int cell, std::uint8_t v) {
  cell_of(b, cell) = v;
  return b;
}

// The three sides of each kind of conflict, on the board after a board
// that no side touched.
struct Sides {
  BoardBlocks base, ours, theirs;
};
const BoardBlock one = board(1), two = board(2);
const Sides cell_conflict{{one, two}, {one, with_cell(two, 5, 0x11)}, {one, with_cell(two, 5, 0x22)}};
const Sides flags_conflict = [] {
  Sides s{{one, two}, {one, two}, {one, two}};
  s.ours[1][1] = 0x01;
  s.theirs[1][1] = 0x02;
  return s;
}();
const Sides reserved_conflict = [] {
  Sides s{{one, two}, {one, two}, {one, two}};
  s.ours[1][0] = 0x01;
  s.theirs[1][0] = 0x02;
  return s;
}();
// Cells 5 and 6 changed differently on both sides, cell 7 by theirs alone.
const Sides two_cells = {{one, two},
                         {one, with_cell(with_cell(two, 5, 0x11), 6, 0x11)},
                         {one, with_cell(with_cell(with_cell(two, 5, 0x22), 6, 0x22), 7, 0x22)}};
const Sides deleted_ours{{one, two}, {one}, {one, with_cell(two, 5, 0x22)}};
const Sides deleted_theirs{{one, two}, {one, with_cell(two, 5, 0x11)}, {one}};

// What the user does in the session; the board of the conflict is the
// session's first.
enum class Choice { none, ours, theirs, base, first_item_theirs, cell_theirs, cell_by_hand, hand_then_back, deleted };

TEST_F(MergeSessionTest, EachChoiceGivesItsBytesAndExitStatus) {
  const BoardBlock two_11 = with_cell(two, 5, 0x11), two_22 = with_cell(two, 5, 0x22), two_33 = with_cell(two, 5, 0x33);
  BoardBlock flags_2 = two, reserved_2 = two;
  flags_2[1] = 0x02, reserved_2[0] = 0x02;
  const BoardBlock both_11 = two_cells.ours[1];
  const BoardBlock theirs_cells = two_cells.theirs[1];
  const BoardBlock ours_cells_theirs_7 = with_cell(both_11, 7, 0x22);
  const BoardBlock first_theirs = with_cell(ours_cells_theirs_7, 5, 0x22);
  const struct {
    const char* name;
    const Sides* sides;
    Choice choice;
    BoardBlocks out;
    int left;  // conflicts left after the choice
  } cases[] = {
      {"cell, no choice", &cell_conflict, Choice::none, {one, two_11}, 1},
      {"cell, ours", &cell_conflict, Choice::ours, {one, two_11}, 0},
      {"cell, theirs", &cell_conflict, Choice::theirs, {one, two_22}, 0},
      {"cell, base", &cell_conflict, Choice::base, {one, two}, 0},
      {"cell, the cell from theirs", &cell_conflict, Choice::cell_theirs, {one, two_22}, 0},
      {"cell, painted by hand", &cell_conflict, Choice::cell_by_hand, {one, two_33}, 0},
      {"cell, painted and painted back", &cell_conflict, Choice::hand_then_back, {one, two_11}, 1},
      {"flags, theirs", &flags_conflict, Choice::theirs, {one, flags_2}, 0},
      {"reserved, theirs", &reserved_conflict, Choice::theirs, {one, reserved_2}, 0},
      // A side for the whole board takes its values for every conflict and
      // keeps what merged cleanly.
      {"two cells, ours", &two_cells, Choice::ours, {one, ours_cells_theirs_7}, 0},
      {"two cells, theirs", &two_cells, Choice::theirs, {one, theirs_cells}, 0},
      {"two cells, the first from theirs", &two_cells, Choice::first_item_theirs, {one, first_theirs}, 1},
      {"two cells, one cell from theirs", &two_cells, Choice::cell_theirs, {one, first_theirs}, 1},
      {"deleted in ours, no choice", &deleted_ours, Choice::none, {one}, 1},
      {"deleted in ours, ours", &deleted_ours, Choice::ours, {one}, 0},
      {"deleted in ours, theirs", &deleted_ours, Choice::theirs, {one, two_22}, 0},
      {"deleted in theirs, ours", &deleted_theirs, Choice::ours, {one, two_11}, 0},
      {"deleted in theirs, theirs", &deleted_theirs, Choice::theirs, {one}, 0},
      {"deleted in theirs, the cell from base", &deleted_theirs, Choice::base, {one, two}, 1},
      {"deleted in theirs, deleted by hand", &deleted_theirs, Choice::deleted, {one}, 0},
      {"two cells, board deleted by hand", &two_cells, Choice::deleted, {one}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.sides->base, c.sides->ours, c.sides->theirs);
    MergeSession& s = *session;
    ASSERT_EQ(s.conflict_count(), 1);
    const int board = s.conflict(0).board;
    switch (c.choice) {
      case Choice::none:
        break;
      case Choice::ours:
        EXPECT_TRUE(s.take(0, Side::ours));
        break;
      case Choice::theirs:
        EXPECT_TRUE(s.take(0, Side::theirs));
        break;
      case Choice::base:
        // A deletion has no base answer: only the cell can come from it.
        if (c.sides == &deleted_theirs) {
          EXPECT_FALSE(s.take(0, Side::base));
          EXPECT_TRUE(s.take_cell(0, 5, Side::base));
        } else {
          EXPECT_TRUE(s.take(0, Side::base));
        }
        break;
      case Choice::first_item_theirs:
        EXPECT_TRUE(s.take_item(0, 0, Side::theirs));
        break;
      case Choice::cell_theirs:
        EXPECT_TRUE(s.take_cell(0, 5, Side::theirs));
        break;
      case Choice::cell_by_hand:
      case Choice::hand_then_back:
        doc.go_to(board);
        doc.paint(5, 0x33, doc.begin_stroke());
        if (c.choice == Choice::hand_then_back) doc.paint(5, 0x11, doc.begin_stroke());
        doc.end_stroke();
        break;
      case Choice::deleted:
        doc.go_to(board);
        doc.delete_board();
        break;
    }
    EXPECT_EQ(s.conflicts_left(), c.left);
    EXPECT_EQ(s.boards_left(), c.left > 0 ? 1 : 0);
    // Unsaved, the merge is never resolved; saved, once nothing is left.
    EXPECT_EQ(s.exit_status(), MergeSession::unresolved_status);
    save();
    EXPECT_TRUE(saved() == c.out);
    EXPECT_EQ(s.exit_status(), c.left == 0 ? MergeSession::resolved_status : MergeSession::unresolved_status);
    // Any change after the save is not in OUT.
    doc.go_to(0);
    doc.paint(0, static_cast<std::uint8_t>(doc.current_board()->cell(0) + 1), doc.begin_stroke());
    doc.end_stroke();
    EXPECT_EQ(s.exit_status(), MergeSession::unresolved_status);
    session.reset();
  }
}

// For the same three sets the session's document is zelm-tool merge's set,
// its conflicts are the tool's conflicts by board, each with the versions
// of that board on the three sides.
TEST_F(MergeSessionTest, IsTheToolsMergeOnPacksFullOfCopies) {
  compare_packs::PackMaker make(41);
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks base = make.pack(12);
    const BoardBlocks ours = make.change(base), theirs = make.change(base);
    start(base, ours, theirs);
    const MergeResult want = merge_sets(base, ours, theirs);
    ASSERT_TRUE(blocks_of(doc.boards()) == want.merged);
    ASSERT_EQ(*session->out_bytes(), board_set_bytes(want.merged));
    ASSERT_EQ(session->conflicts_left(), static_cast<int>(want.conflicts.size()));
    std::size_t listed = 0;
    int last_base = -1;
    for (int id = 0; id < session->conflict_count(); ++id) {
      const MergeSession::Conflict& c = session->conflict(id);
      ASSERT_GT(c.items.front().base_board, last_base);  // one entry per board
      last_base = c.items.front().base_board;
      for (const MergeConflict& m : c.items) {
        const MergeConflict& w = want.conflicts[listed++];
        ASSERT_EQ(m.base_board, w.base_board);
        ASSERT_EQ(m.kind, w.kind);
        ASSERT_EQ(m.row * 9 + m.col, w.row * 9 + w.col);
        ASSERT_EQ(m.board, c.board);
        // The versions hold the conflict's values.
        const int byte = m.kind == MergeConflict::Kind::reserved ? 0 : m.kind == MergeConflict::Kind::flags ? 1 : 2 + m.row * 9 + m.col;
        if (m.kind == MergeConflict::Kind::deleted_ours || m.kind == MergeConflict::Kind::deleted_theirs) continue;
        ASSERT_EQ((*session->version(id, Side::base))[static_cast<std::size_t>(byte)], m.base);
        ASSERT_EQ((*session->version(id, Side::ours))[static_cast<std::size_t>(byte)], m.ours);
        ASSERT_EQ((*session->version(id, Side::theirs))[static_cast<std::size_t>(byte)], m.theirs);
      }
      const MergeConflict& m = c.items.front();
      ASSERT_TRUE(*session->version(id, Side::base) == base[static_cast<std::size_t>(m.base_board)]);
      ASSERT_EQ(session->version(id, Side::ours) != nullptr, m.kind != MergeConflict::Kind::deleted_ours);
      ASSERT_EQ(session->version(id, Side::theirs) != nullptr, m.kind != MergeConflict::Kind::deleted_theirs);
      if (c.board >= 0) {
        ASSERT_EQ(session->conflict_at(c.board), id);
      }
    }
    ASSERT_EQ(listed, want.conflicts.size());
    ASSERT_EQ(session->exit_status(), MergeSession::unresolved_status);
    session.reset();
  }
}

// Random choices, hand edits and moves of boards, undone now and then; from
// the last step, undo all the way back gives the merged set with every
// conflict open again, and redo all the way forward the same set and count
// as before.
TEST_F(MergeSessionTest, UndoTakesEveryChoiceBackAndRedoGivesItAgain) {
  compare_packs::PackMaker make(43);
  int resolved_some = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks base = make.pack(10);
    BoardBlocks ours = make.change(base), theirs = make.change(base);
    for (std::size_t k = 0; k < base.size(); ++k) {
      // Conflicts on most boards that both sides kept.
      if (k < ours.size()) make.edit(ours[k]);
      if (k < theirs.size()) make.edit(theirs[k]);
    }
    start(base, ours, theirs);
    const BoardBlocks merged = blocks_of(doc.boards());
    const int open = session->conflicts_left();
    for (int step = 0; step < 25 && session->conflict_count() > 0; ++step) {
      const int id = make.pick(session->conflict_count());
      const Side side = static_cast<Side>(make.pick(3));
      const int what = make.pick(6);
      switch (what) {
        case 0:
          session->take(id, side);
          break;
        case 1:
          session->take_item(id, make.pick(static_cast<int>(session->conflict(id).items.size())), side);
          break;
        case 2:
          session->take_cell(id, make.pick(board_cells), side);
          break;
        case 3:
          if (session->conflict(id).board >= 0) {
            doc.go_to(session->conflict(id).board);
            doc.paint(make.pick(board_cells), static_cast<std::uint8_t>(make.pick(4)), doc.begin_stroke());
          }
          break;
        case 4:
          if (doc.count() > 1) {
            doc.go_to(make.pick(doc.count()));
            make.pick(3) == 0 ? doc.delete_board() : make.pick(2) ? doc.move_board_later() : doc.insert_board();
          }
          break;
        default:
          doc.undo();
      }
    }
    while (doc.redo()) {
    }
    const BoardBlocks end = blocks_of(doc.boards());
    const int left = session->conflicts_left();
    resolved_some += left < open;
    while (doc.undo()) {
    }
    ASSERT_TRUE(blocks_of(doc.boards()) == merged);
    ASSERT_EQ(session->conflicts_left(), open);
    for (int id = 0; id < session->conflict_count(); ++id)
      ASSERT_EQ(session->conflict(id).board, session->conflict(id).items.front().board);
    while (doc.redo()) {
    }
    ASSERT_TRUE(blocks_of(doc.boards()) == end);
    ASSERT_EQ(session->conflicts_left(), left);
    session.reset();
  }
  EXPECT_GT(resolved_some, 100);
}

// A conflicting board follows the boards inserted, removed and moved
// before it; deleting it by hand resolves it and undoing the delete brings
// its conflicts back.
TEST_F(MergeSessionTest, AConflictFollowsItsBoard) {
  start(cell_conflict.base, cell_conflict.ours, cell_conflict.theirs);
  MergeSession& s = *session;
  QSignalSpy changed(&s, &MergeSession::conflictsChanged);
  doc.go_to(0);
  doc.insert_board();
  EXPECT_EQ(s.conflict(0).board, 2);
  EXPECT_EQ(s.conflict_at(2), 0);
  EXPECT_EQ(s.conflict_at(1), -1);
  doc.go_to(2);
  doc.move_board_earlier();
  EXPECT_EQ(s.conflict(0).board, 1);
  doc.delete_board();
  EXPECT_EQ(s.conflict(0).board, -1);
  EXPECT_EQ(s.conflicts_left(), 0);
  doc.undo();
  EXPECT_EQ(s.conflict(0).board, 1);
  EXPECT_EQ(s.conflicts_left(), 1);
  // Taking theirs on the board where it now stands, and undoing that.
  EXPECT_TRUE(s.take(0, Side::theirs));
  EXPECT_EQ(doc.board_index(), 1);
  EXPECT_EQ(doc.board_at(1)->cell(5), 0x22);
  EXPECT_EQ(doc.history().undoText(), QStringLiteral("Take Theirs"));
  doc.undo();
  EXPECT_EQ(s.conflicts_left(), 1);
  EXPECT_GT(changed.count(), 5);
  // A set put in place of the merge ends the session unresolved.
  doc.reload(boards_of(cell_conflict.theirs));
  EXPECT_FALSE(s.following());
  EXPECT_FALSE(s.take(0, Side::theirs));
  save();
  EXPECT_EQ(s.exit_status(), MergeSession::unresolved_status);
}

// Steps on several boards at once (the overview's moves, Duplicate, Delete
// of a selection): each conflict goes with its board, a copy of a
// conflicting board is no conflict, and undo and redo put every conflict
// back where it stood.
TEST_F(MergeSessionTest, StepsOnSeveralBoardsCarryTheConflicts) {
  const BoardBlocks base{one, two, board(3), board(4)};
  BoardBlocks ours = base, theirs = base;
  for (std::size_t k : {1u, 3u}) cell_of(ours[k], 5) = 0x11, cell_of(theirs[k], 5) = 0x22;
  start(base, ours, theirs);
  MergeSession& s = *session;
  ASSERT_EQ(s.conflict_count(), 2);
  const auto where = [&s] { return std::vector<int>{s.conflict(0).board, s.conflict(1).board, s.conflicts_left()}; };
  const std::vector<int> at_start{1, 3, 2};
  ASSERT_EQ(where(), at_start);
  doc.board_selection().select({0, 2});
  ASSERT_EQ(move_boards_to(doc, 4), PackResult::done);  // two, four, one, three
  const std::vector<int> moved{0, 1, 2};
  EXPECT_EQ(where(), moved);
  doc.board_selection().select({1});
  ASSERT_EQ(duplicate_boards(doc), PackResult::done);  // two, four, four, one, three
  EXPECT_EQ(where(), moved);
  EXPECT_EQ(s.conflict_at(2), -1);
  doc.board_selection().select({0, 2});
  ASSERT_EQ(delete_boards(doc), PackResult::done);  // four, one, three
  const std::vector<int> deleted{-1, 0, 1};
  EXPECT_EQ(where(), deleted);
  for (int k = 0; k < 3; ++k) doc.undo();
  EXPECT_EQ(where(), at_start);
  for (int k = 0; k < 3; ++k) doc.redo();
  EXPECT_EQ(where(), deleted);
}

TEST_F(MergeSessionTest, StepsThroughTheConflictsLeftAndWraps) {
  // Conflicts on boards 1 and 3 of the merge, and board 5 of the base left
  // out (deleted in ours) where it would stand, before the merge's board 4.
  const BoardBlocks base = {one, board(2), board(3), board(4), board(5), board(6)};
  BoardBlocks ours = base, theirs = base;
  for (std::size_t k : {1u, 3u}) cell_of(ours[k], 9) = 0x11, cell_of(theirs[k], 9) = 0x22;
  cell_of(theirs[4], 9) = 0x22;
  ours.erase(ours.begin() + 4);
  start(base, ours, theirs);
  MergeSession& s = *session;
  ASSERT_EQ(s.conflict_count(), 3);
  EXPECT_EQ(s.conflict(2).board, -1);
  EXPECT_EQ(s.conflict(2).place, 4);
  const struct {
    int from, next, previous;
    bool next_wraps, previous_wraps;
  } cases[] = {
      {0, 0, 2, false, true}, {1, 1, 2, false, true}, {3, 2, 0, false, false}, {4, 0, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(s.next_conflict(c.from)->id, c.next);
    EXPECT_EQ(s.next_conflict(c.from)->wrapped, c.next_wraps);
    EXPECT_EQ(s.previous_conflict(c.from)->id, c.previous);
    EXPECT_EQ(s.previous_conflict(c.from)->wrapped, c.previous_wraps);
  }
  // Resolved conflicts are stepped over; with none left there is no stop.
  EXPECT_TRUE(s.take(1, Side::ours));
  EXPECT_EQ(s.next_conflict(1)->id, 2);
  EXPECT_TRUE(s.take(0, Side::ours));
  EXPECT_TRUE(s.take(2, Side::theirs));
  EXPECT_EQ(s.conflict(2).board, 4);
  EXPECT_EQ(s.conflict_at(4), 2);
  EXPECT_FALSE(s.next_conflict(0));
  EXPECT_FALSE(s.previous_conflict(0));
}

TEST(SetSource, ReadsSetsDatabasesAndNothingAsVersionControlGivesIt) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/set.zbd").toStdString(), empty = (dir.path() + "/empty").toStdString();
  const BoardBlocks two = {board(1), board(2)};
  ASSERT_TRUE(safe_file::write_whole(path, board_set_bytes(two) + "trailing"));
  ASSERT_TRUE(safe_file::write_whole(empty, ""));
  BoardBlocks got;
  std::string why;
  EXPECT_TRUE(read_set_file(path, got, why));
  EXPECT_TRUE(got == two);
  EXPECT_FALSE(read_set_file(empty, got, why));
  EXPECT_TRUE(read_set_file(empty, got, why, {.empty_is_no_boards = true}));
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(read_set_file((dir.path() + "/none.zbd").toStdString(), got, why));
  EXPECT_NE(why.find("cannot open"), std::string::npos);
  EXPECT_FALSE(read_set_bytes(board_set_bytes(two).substr(0, 100), false, got, why));
  EXPECT_EQ(why, msg_bad_file);
  EXPECT_FALSE(read_set_bytes(board_set_bytes(two), true, got, why));
}

}  // namespace
