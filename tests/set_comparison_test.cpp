// The comparison of the document with another set: its marks against the
// diff that zelm-tool prints, as the document is edited.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "compare/set_comparison.h"
#include "compare/set_source.h"
#include "compare_packs.h"
#include "document/board_document.h"
#include "files/set_diff.h"

namespace {

using compare_packs::set_of;
using Kind = SetComparison::Kind;
using Place = SetComparison::Place;

std::string hex(std::uint8_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

// The comparison written out as zelm-tool diff writes it, from its marks,
// its missing boards and its differences alone: the lines in reading order
// (by position in the second set, a board only the first holds after the
// last board before it that both hold in place).
std::string as_diff(const SetComparison& cmp, const BoardBlocks& mine) {
  const bool mine_second = cmp.order() == SetComparison::Order::other_then_document;
  const BoardBlocks& a = mine_second ? cmp.other() : mine;
  const BoardBlocks& b = mine_second ? mine : cmp.other();
  std::vector<int> a_to_b(a.size(), -1), b_to_a(b.size(), -1);
  std::vector<char> in_place(a.size(), 0);
  for (std::size_t d = 0; d < mine.size(); ++d) {
    const SetComparison::Mark m = cmp.mark(static_cast<int>(d));
    if (m.other < 0) continue;
    const int i = mine_second ? m.other : static_cast<int>(d), j = mine_second ? static_cast<int>(d) : m.other;
    a_to_b[static_cast<std::size_t>(i)] = j;
    b_to_a[static_cast<std::size_t>(j)] = i;
    in_place[static_cast<std::size_t>(i)] = m.kind != Kind::moved;
  }
  int counts[5] = {};
  for (Kind k : {Kind::added, Kind::removed, Kind::moved, Kind::changed}) counts[static_cast<int>(k)] = cmp.count(k);
  std::vector<std::vector<std::string>> lines(b.size() + 1);  // per position in B, the lines placed there
  for (std::size_t i = 0, next = 0; i < a.size(); ++i) {
    if (a_to_b[i] < 0) lines[next].push_back("removed board " + std::to_string(i) + "\n");
    else if (in_place[i]) next = static_cast<std::size_t>(a_to_b[i]) + 1;
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    const int i = b_to_a[j];
    if (i < 0) {
      lines[j].push_back("added board " + std::to_string(j) + "\n");
      continue;
    }
    const std::string pair = std::to_string(i) + " -> " + std::to_string(j);
    if (!in_place[static_cast<std::size_t>(i)]) {
      lines[j].push_back("moved board " + pair + "\n");
      continue;
    }
    const int d = mine_second ? static_cast<int>(j) : i;
    const SetComparison::Difference diff = cmp.difference(d);
    if (cmp.mark(d).kind != (diff.any() ? Kind::changed : Kind::same)) return "mark disagrees with difference";
    if (!diff.any()) continue;
    const BoardBlock &x = a[static_cast<std::size_t>(i)], &y = b[j];
    std::string line = "changed board " + pair;
    if (diff.flags) line += ": flags " + hex(x[1]) + " -> " + hex(y[1]);
    if (diff.reserved) line += std::string(diff.flags ? ", " : ": ") + "reserved " + hex(x[0]) + " -> " + hex(y[0]);
    line += "\n";
    for (int k = 0; k < board_cells; ++k) {  // row by row
      const int cell = k % board_columns * board_rows + k / board_columns;
      if (diff.cells[static_cast<std::size_t>(cell)])
        line += "  " + std::to_string(k / board_columns) + "," + std::to_string(k % board_columns) + ": " +
                hex(x[static_cast<std::size_t>(2 + k)]) + " -> " + hex(y[static_cast<std::size_t>(2 + k)]) + "\n";
    }
    lines[j].push_back(line);
  }
  std::string body;
  for (const auto& at : lines)
    for (const std::string& l : at) body += l;
  if (body.empty() && a.size() == b.size()) return {};
  return "A -> B: " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " boards; " +
         std::to_string(counts[1]) + " added, " + std::to_string(counts[2]) + " removed, " + std::to_string(counts[3]) +
         " moved, " + std::to_string(counts[4]) + " changed\n" + body;
}

std::string tool_diff(const SetComparison& cmp, const BoardBlocks& mine) {
  const bool mine_second = cmp.order() == SetComparison::Order::other_then_document;
  return diff_text(mine_second ? cmp.other() : mine, mine_second ? mine : cmp.other(), "A", "B");
}

// The marks as one sign per board of the document.
std::string signs(const SetComparison& cmp) {
  std::string s;
  for (const SetComparison::Mark& m : cmp.marks()) s += "=+->~"[static_cast<int>(m.kind)];
  return s;
}

struct MarksCase {
  const char* other;
  const char* document;
  SetComparison::Order order;
  const char* marks;
  std::vector<SetComparison::Missing> missing;
  std::vector<std::vector<int>> cells;  // per changed board, in order: its changed cells
};

TEST(SetComparison, MarksEachBoardAsTheDiffDoes) {
  constexpr auto other_first = SetComparison::Order::other_then_document;
  constexpr auto mine_first = SetComparison::Order::document_then_other;
  const MarksCase cases[] = {
      {"A B C", "A B C", other_first, "===", {}, {}},
      {"A B C", "A B3,20 C", other_first, "=~=", {}, {{3, 20}}},
      {"A B", "Af Br", other_first, "~~", {}, {{}, {}}},
      {"A B C", "D A B C", other_first, "+===", {}, {}},
      {"A B C", "A C", other_first, "==", {{1, Kind::removed, 1}}, {}},
      {"A B C", "A B", other_first, "==", {{2, Kind::removed, 2}}, {}},
      {"A B C D", "B C D A", other_first, "===>", {}, {}},
      // A pack of blank boards: a painted one is that board changed, not
      // one shifted.
      {"_ _ _ _", "_ _7 _ _", other_first, "=~==", {}, {{7}}},
      // Where two places are as cheap, the earlier board is the new one.
      {"_ _ _", "_ _ _ _", other_first, "+===", {}, {}},
      {"", "A B", other_first, "++", {}, {}},
      {"A B", "", other_first, "", {{0, Kind::removed, 0}, {1, Kind::removed, 0}}, {}},
      // The document first: what it lacks of the other set is added there.
      {"A C D", "A B C", mine_first, "=-=", {{2, Kind::added, 3}}, {}},
      {"A B107 C", "A B C", mine_first, "=~=", {}, {{107}}},
  };
  for (const MarksCase& c : cases) {
    SCOPED_TRACE(std::string(c.other) + " | " + c.document);
    Document doc;
    const BoardBlocks mine = set_of(c.document);
    doc.replace(boards_of(mine));
    const SetComparison cmp(doc, set_of(c.other), c.order);
    EXPECT_EQ(signs(cmp), c.marks);
    EXPECT_EQ(cmp.missing(), c.missing);
    std::size_t changed = 0;
    for (int d = 0; d < doc.count(); ++d) {
      if (cmp.mark(d).kind != Kind::changed) continue;
      ASSERT_LT(changed, c.cells.size());
      std::vector<int> cells;
      for (int k = 0; k < board_cells; ++k)
        if (cmp.difference(d).cells[static_cast<std::size_t>(k)]) cells.push_back(k);
      EXPECT_EQ(cells, c.cells[changed++]);
    }
    EXPECT_EQ(changed, c.cells.size());
    EXPECT_EQ(as_diff(cmp, mine), tool_diff(cmp, mine));
  }
}

// For the same two sets the comparison and zelm-tool diff say the same,
// line for line, either way round.
TEST(SetComparison, AgreesWithTheToolsDiffOnPacksFullOfCopies) {
  compare_packs::PackMaker make(31);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks base = make.pack(round < 2500 ? 12 : 40);
    const BoardBlocks other = make.change(round % 9 == 0 ? make.pack(12) : base);
    Document doc;
    doc.replace(boards_of(base));
    const auto order =
        round % 2 ? SetComparison::Order::other_then_document : SetComparison::Order::document_then_other;
    const SetComparison cmp(doc, other, order);
    ASSERT_EQ(as_diff(cmp, base), tool_diff(cmp, base));
  }
}

// Every kind of edit the document knows, at random, with the comparison
// following: once its alignment has run again, the marks are the diff of
// the document as it now is. Right after an edit, the edited board's mark
// already says whether it differs from its partner.
TEST(SetComparison, FollowsEveryKindOfEditUndoAndRedo) {
  compare_packs::PackMaker make(37);
  for (int session = 0; session < 60; ++session) {
    SCOPED_TRACE(session);
    Document doc;
    const BoardBlocks start = make.pack(14);
    doc.replace(boards_of(start));
    const auto order =
        session % 3 ? SetComparison::Order::other_then_document : SetComparison::Order::document_then_other;
    SetComparison cmp(doc, make.change(start), order);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      if (doc.count() > 0) doc.go_to(make.pick(doc.count()));
      int painted = -1;
      switch (make.pick(11)) {
        case 0:
        case 1: {
          // A stroke over a few cells, painted back to what the other set
          // holds now and then.
          const unsigned stroke = doc.begin_stroke();
          const BoardBlock* was = cmp.other_version(doc.board_index());
          for (int k = 1 + make.pick(3); k-- > 0;) {
            const int cell = make.pick(board_cells);
            const std::uint8_t code = was && make.pick(2) ? (*was)[static_cast<std::size_t>(2 + Board::row_major(cell))]
                                                         : static_cast<std::uint8_t>(0x10 + make.pick(3));
            doc.paint(cell, code, stroke);
          }
          painted = doc.board_index();
          doc.end_stroke();
          break;
        }
        case 2:
          doc.set_bonus_flags(static_cast<std::uint8_t>(make.pick(3)));
          painted = doc.board_index();
          break;
        case 3:
          make.pick(2) ? doc.insert_board() : doc.append_board();
          break;
        case 4:
          doc.delete_board();
          break;
        case 5:
          make.pick(2) ? doc.move_board_earlier() : doc.move_board_later();
          break;
        case 6:
        case 7:
          doc.undo();
          break;
        case 8:
          doc.redo();
          break;
        case 9: {
          std::array<CellCode, 256> table;
          for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = static_cast<CellCode>(v);
          table[0x10] = 0x11;
          doc.change_codes(table, true, QStringLiteral("Replace"));
          break;
        }
        default:
          if (make.pick(2)) doc.reload(boards_of(make.change(blocks_of(doc.boards()))));
          else doc.paste_board(make.any_board());
      }
      ASSERT_EQ(cmp.marks().size(), static_cast<std::size_t>(doc.count()));
      for (const SetComparison::Missing& m : cmp.missing()) ASSERT_LE(m.before, doc.count());
      if (painted >= 0 && cmp.mark(painted).other >= 0) {
        EXPECT_EQ(cmp.mark(painted).kind == Kind::changed, cmp.difference(painted).any());
      }
      cmp.settle();
      const BoardBlocks mine = blocks_of(doc.boards());
      ASSERT_EQ(as_diff(cmp, mine), tool_diff(cmp, mine));
    }
  }
}

// On a set as small as these the alignment runs again as soon as the
// edit's events are done, by itself, and says when it changed marks.
TEST(SetComparison, RunsTheAlignmentAgainByItselfAfterAnEdit) {
  Document doc;
  doc.replace(boards_of(set_of("A B C")));
  SetComparison cmp(doc, set_of("A B C"));
  QSignalSpy changed(&cmp, &SetComparison::marksChanged);
  doc.go_to(0);
  doc.move_board_later();  // B A C: B moved before A
  EXPECT_FALSE(cmp.exact());
  QTest::qWait(20);
  EXPECT_TRUE(cmp.exact());
  EXPECT_EQ(signs(cmp), ">==");
  EXPECT_GE(changed.count(), 2);

  // Painting a board and painting it back: changed at once, then the same.
  QSignalSpy board(&cmp, &SetComparison::boardMarkChanged);
  const std::uint8_t was = doc.board_at(2)->cell(5);
  doc.go_to(2);
  doc.paint(5, 0x33, doc.begin_stroke());
  EXPECT_EQ(cmp.mark(2).kind, Kind::changed);
  EXPECT_EQ(cmp.difference(2).cells.count(), 1u);
  doc.paint(5, was, doc.begin_stroke());
  EXPECT_EQ(cmp.mark(2).kind, Kind::same);
  EXPECT_EQ(board.count(), 2);
  EXPECT_EQ(board.first().first().toInt(), 2);

  // A save against the file on disk: nothing differs any more.
  cmp.set_other(blocks_of(doc.boards()));
  EXPECT_EQ(signs(cmp), "===");
  EXPECT_TRUE(cmp.missing().empty());
}

TEST(SetComparison, StepsThroughChangesAndGapsAndWraps) {
  Document doc;
  // Board 1 changed, board 4 added, the other's C missing before board 3.
  doc.replace(boards_of(set_of("A B1 D E F G")));
  const SetComparison cmp(doc, set_of("A B C D E G"));
  ASSERT_EQ(signs(cmp), "=~==+=");
  ASSERT_EQ(cmp.missing(), (std::vector<SetComparison::Missing>{{2, Kind::removed, 2}}));
  const struct {
    Place from;
    Place next, previous;
    bool next_wraps, previous_wraps;
  } cases[] = {
      {{0, false}, {1, false}, {4, false}, false, true},
      {{1, false}, {2, true}, {4, false}, false, true},
      {{2, true}, {4, false}, {1, false}, false, false},
      {{2, false}, {4, false}, {2, true}, false, false},
      {{4, false}, {1, false}, {2, true}, true, false},
      {{5, false}, {1, false}, {4, false}, true, false},
      {{6, true}, {1, false}, {4, false}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.board * 2 + !c.from.gap);
    const auto next = cmp.next_change(c.from), previous = cmp.previous_change(c.from);
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->place, c.next);
    EXPECT_EQ(next->wrapped, c.next_wraps);
    EXPECT_EQ(previous->place, c.previous);
    EXPECT_EQ(previous->wrapped, c.previous_wraps);
  }
  // A board missing at the very end is a stop after the last board.
  Document tail;
  tail.replace(boards_of(set_of("A B")));
  const SetComparison end(tail, set_of("A B C"));
  EXPECT_EQ(end.next_change({0, false})->place, (Place{2, true}));
  EXPECT_EQ(end.previous_change({0, false})->place, (Place{2, true}));
  // The only change, from itself: there again, all the way round.
  EXPECT_TRUE(end.next_change({2, true})->wrapped);

  Document same;
  same.replace(boards_of(set_of("A B")));
  const SetComparison none(same, set_of("A B"));
  EXPECT_FALSE(none.next_change({0, false}));
  EXPECT_FALSE(none.previous_change({1, false}));
}

}  // namespace
