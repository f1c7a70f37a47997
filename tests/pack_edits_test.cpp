// Several boards selected and edited at once, on the document: the rules of
// a list for the selection, and the steps on the chosen boards, each
// checked against a plain model of the pack, undone to the exact bytes and
// the selection there was, and redone.
#include <QSignalSpy>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "files/board_block.h"
#include "tests/file_support.h"

namespace {

// A board told apart by `k` in both header bytes and one cell.
Board board_of(int k) {
  // The number goes into the board three times over: k = 3 gives reserved 3, flags 0x83 and cell 3
  // holding 3. Two boards from different small numbers therefore never have the same bytes.
  Board b = BoardSet().make_board();
  b.reserved = static_cast<std::uint8_t>(k);
  b.bonus_flags = static_cast<std::uint8_t>(0x80 | k);
  // The remainder keeps the index on the board when k is board_cells or more.
  b.cell(k % board_cells) = static_cast<std::uint8_t>(k);
  return b;
}

std::vector<Board> boards_of(const std::vector<int>& ks) {
  std::vector<Board> boards;
  for (int k : ks) boards.push_back(board_of(k));
  return boards;
}

// What is selected, where it is current and anchored.
struct Seen {
  // Compared as a vector, so order counts: both sides have to list positions in ascending set
  // order.
  std::vector<int> selected;
  int current;
  int anchor;
  bool operator==(const Seen&) const = default;
};
// GoogleTest prints a Seen through this when a comparison fails, in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << "{";
  for (int i : s.selected) out << i << " ";
  return out << "} current " << s.current << " anchor " << s.anchor;
}
// The current board is read from the document, the other two from its selection, so a comparison
// also catches the two objects disagreeing.
Seen seen(const Document& doc) { return {doc.board_selection().indices(), doc.board_index(), doc.board_selection().anchor()}; }

// --- The rules of a list

TEST(BoardSelectionRules, ClicksAndKeysSelectAsAListDoes) {
  // `at` is a board's position for the clicks and a signed number of places for shift_arrow; `all`
  // and `exactly` ignore it.
  enum Op { click, ctrl, shift, ctrl_shift, shift_arrow, all, exactly };
  struct Step {
    Op op;
    int at;
  };
  // An expected Seen reads {selected}, current, anchor: {{2, 3, 4, 5}, 5, 2} is boards 2 to 5
  // selected, with 5 current and the run anchored at 2.
  const struct {
    const char* name;
    std::vector<Step> steps;
    Seen after;
  } cases[] = {
      {"a click", {{click, 3}}, {{3}, 3, 3}},
      {"Ctrl+clicks add", {{click, 2}, {ctrl, 5}, {ctrl, 7}}, {{2, 5, 7}, 7, 7}},
      {"Ctrl+click takes one away, which stays current", {{click, 2}, {ctrl, 5}, {ctrl, 5}}, {{2}, 5, 5}},
      {"Ctrl+click takes the only one away", {{click, 4}, {ctrl, 4}}, {{}, 4, 4}},
      {"Shift+click runs from the anchor", {{click, 2}, {shift, 5}}, {{2, 3, 4, 5}, 5, 2}},
      {"Shift+click back past the anchor", {{click, 5}, {shift, 2}}, {{2, 3, 4, 5}, 2, 5}},
      {"a second Shift+click takes the first run's place", {{click, 2}, {shift, 5}, {shift, 0}}, {{0, 1, 2}, 0, 2}},
      {"Ctrl+click moves the anchor", {{click, 2}, {ctrl, 7}, {shift, 9}}, {{7, 8, 9}, 9, 7}},
      {"Ctrl+Shift+click adds a run", {{click, 2}, {ctrl, 7}, {ctrl_shift, 9}}, {{2, 7, 8, 9}, 9, 7}},
      {"Shift+Down twice", {{click, 3}, {shift_arrow, 1}, {shift_arrow, 1}}, {{3, 4, 5}, 5, 3}},
      {"Shift+Up past the anchor", {{click, 3}, {shift_arrow, 1}, {shift_arrow, -1}, {shift_arrow, -1}}, {{2, 3}, 2, 3}},
      {"Shift+arrows stop at the last board", {{click, 8}, {shift_arrow, 4}}, {{8, 9}, 9, 8}},
      {"Shift+arrows stop at the first board", {{click, 1}, {shift_arrow, -4}}, {{0, 1}, 0, 1}},
      {"Ctrl+A keeps the current board and the anchor", {{click, 2}, {ctrl, 6}, {all, 0}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 6, 6}},
      {"a click after Ctrl+A", {{all, 0}, {click, 1}}, {{1}, 1, 1}},
      {"boards not in the set change nothing", {{click, 3}, {click, 10}, {ctrl, -1}, {shift, 99}}, {{3}, 3, 3}},
      {"a filter's finds", {{click, 3}, {exactly, 0}}, {{1, 4, 8}, 4, 4}},
  };
  // A fresh document of ten boards for each case, so valid positions are 0 to 9 and no selection
  // carries over from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.replace(boards_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    BoardSelection& s = doc.board_selection();
    for (const Step& step : c.steps) {
      switch (step.op) {
        case click: s.select_one(step.at); break;
        case ctrl: s.toggle(step.at); break;
        case shift: s.extend_to(step.at); break;
        case ctrl_shift: s.extend_to(step.at, true); break;
        case shift_arrow: s.extend_by(step.at); break;
        case all: s.select_all(); break;
        // The current board is given apart from the list, and the anchor is expected to go with
        // it: both end at 4.
        case exactly: s.select({1, 4, 8}, 4); break;
      }
    }
    EXPECT_EQ(seen(doc), c.after);
    // The count is of selected boards, not of those a command would act on: with board 4 toggled
    // off it is 0, while chosen() still gives {4}.
    EXPECT_EQ(s.count(), static_cast<int>(c.after.selected.size()));
    // What commands act on: the selection, else the current board.
    EXPECT_EQ(s.chosen(), c.after.selected.empty() ? std::vector<int>{c.after.current} : c.after.selected);
  }
}

TEST(BoardSelectionRules, EachRuleIsSaidOnceAfterTheCurrentBoardMoves) {
  Document doc;
  doc.replace(boards_of({0, 1, 2, 3, 4, 5}));
  QSignalSpy changed(&doc.board_selection(), &BoardSelection::changed);
  // A view told of the selection finds the current board moved already.
  std::vector<std::string> order;
  // Both handlers write to one list, so the list shows the order of the two signals. The second
  // handler also asks the document where it is, which would give the old index if the selection
  // spoke too early.
  QObject::connect(&doc, &Document::currentChanged, [&](int index) { order.push_back("current " + std::to_string(index)); });
  QObject::connect(&doc.board_selection(), &BoardSelection::changed,
                   [&] { order.push_back("selection at " + std::to_string(doc.board_index())); });
  doc.board_selection().select_one(1);
  EXPECT_EQ(order, (std::vector<std::string>{"current 1", "selection at 1"}));
  doc.board_selection().extend_to(4);
  doc.board_selection().select_all();
  doc.board_selection().select_all();  // nothing new
  // One signal each for select_one, extend_to and the first select_all. The second select_all
  // finds all boards selected already and must stay silent.
  EXPECT_EQ(changed.count(), 3);
}

// Anything else that moves the current board or reshapes the set leaves
// the current board alone selected, and never a board that is gone.
TEST(BoardSelectionRules, OneBoardStepsAndNewSetsLeaveTheCurrentBoardAloneSelected) {
  // The content is of no matter here, as the case checks what is selected after the paste and not
  // the bytes.
  BoardBlock pasted{};
  pasted.fill(0x42);
  const struct {
    const char* name;
    std::function<void(Document&)> run;
  } cases[] = {
      {"Next", [](Document& d) { d.go_to(d.board_index() + 1); }},
      {"Insert", [](Document& d) { d.insert_board(); }},
      {"Append", [](Document& d) { d.append_board(); }},
      {"Delete", [](Document& d) { d.delete_board(); }},
      {"Move Later", [](Document& d) { d.move_board_later(); }},
      {"Paste Board", [&](Document& d) { d.paste_board(pasted); }},
      {"undo of a Delete", [](Document& d) {
         // Selecting everything between the delete and the undo gives the undo a wide selection to
         // collapse; without it the delete would already have left one board selected.
         d.delete_board();
         d.board_selection().select_all();
         d.undo();
       }},
      {"a new set", [](Document& d) { d.replace(boards_of({7, 8})); }},
      {"New", [](Document& d) { d.new_blank(); }},
      {"reload", [](Document& d) { d.reload(boards_of({1})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.replace(boards_of({0, 1, 2, 3, 4, 5}));
    // These three calls leave {1, 2, 4} selected with board 1 current and anchored, so each case
    // starts from a selection that is visibly not a single board.
    doc.board_selection().select_one(2);
    doc.board_selection().toggle(4);
    doc.board_selection().toggle(1);
    // Made after the selection is set up, so it counts what the step itself sends.
    QSignalSpy changed(&doc.board_selection(), &BoardSelection::changed);
    c.run(doc);
    // The expected index is taken from the document, so this does not pin which board becomes
    // current, just that it is the one selected and the anchor too.
    EXPECT_EQ(seen(doc), (Seen{{doc.board_index()}, doc.board_index(), doc.board_index()}));
    // A lower bound, because a case may run several steps: the undo case deletes, selects all and
    // undoes.
    EXPECT_GE(changed.count(), 1);
  }
}

TEST(BoardSelectionRules, PaintingKeepsTheSelection) {
  Document doc;
  doc.replace(boards_of({0, 1, 2, 3}));
  // Leaves {1, 2, 3} selected, current 3, anchor 1: all three parts differ from what a collapse to
  // the current board would give.
  doc.board_selection().select_one(1);
  doc.board_selection().extend_to(3);
  // The number from begin_stroke is handed to paint, which ties the painted cell to this stroke.
  const unsigned stroke = doc.begin_stroke();
  doc.paint(5, 0x11, stroke);
  doc.end_stroke();
  doc.set_bonus_flags(0x01);
  EXPECT_EQ(seen(doc), (Seen{{1, 2, 3}, 3, 1}));
}

// --- The steps on several boards, against a plain model

// The pack as the model holds it: every board named by an id of its own,
// so that copies of one board are still told apart.
struct Model {
  // The order of the set. A board's position is where its id stands here, so moves only rearrange
  // ids and need not touch `selected`, `current` or `anchor`.
  std::vector<int> ids;
  // Entries stay after a board is removed from `ids`, and `next_id` only rises, so an id is not
  // given to a second board.
  std::map<int, Board> bytes;
  int next_id = 0;
  int current = -1;  // an id
  int anchor = -1;   // an id
  std::set<int> selected;

  // Stores the bytes and hands out the id; the board is in the set only once the caller puts that
  // id into `ids`.
  int add(const Board& b) {
    bytes[next_id] = b;
    return next_id++;
  }
  // An id that is not in the set gives ids.size(), one past the last position, so a stale current
  // or anchor shows up as a mismatch in the comparison.
  int place(int id) const { return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin()); }
  std::vector<Board> boards() const {
    std::vector<Board> out;
    for (int id : ids) out.push_back(bytes.at(id));
    return out;
  }
  Seen seen() const {
    // `selected` is ordered by id, which need not be the order of positions. With ids {2, 0, 1}
    // and {0, 2} selected the places come out as 1, 0 and have to be sorted to 0, 1.
    std::vector<int> at;
    for (int id : selected) at.push_back(place(id));
    std::sort(at.begin(), at.end());
    return {at, place(current), place(anchor)};
  }
  // The boards a command acts on, in set order.
  std::vector<int> chosen() const {
    // Walking `ids` rather than `selected` gives set order whatever the ids are. With nothing
    // selected the current board stands in, so the result is never empty.
    std::vector<int> out;
    for (int id : ids)
      if (selected.count(id)) out.push_back(id);
    if (out.empty()) out.push_back(current);
    return out;
  }
  bool is_chosen(int id, const std::vector<int>& chosen) const {
    return std::find(chosen.begin(), chosen.end(), id) != chosen.end();
  }
  void only(int id) {
    current = anchor = id;
    selected = {id};
  }
  // `put` must hold at least one board, since front() of an empty vector is undefined. The first
  // board put in becomes current and the anchor.
  void select_put(const std::vector<int>& put) {
    current = anchor = put.front();
    selected = {put.begin(), put.end()};
  }

  // `gap` counts positions before the move, from 0 to ids.size(). The loop runs one past the last
  // board so that the final gap is reached. Boards 0 to 5 with {1, 3} chosen and gap 2: 0 is kept,
  // 1 skipped, then 1 and 3 go in ahead of 2, giving 0 1 3 2 4 5.
  void move_to(int gap) {
    const std::vector<int> c = chosen();
    std::vector<int> out;
    for (int p = 0; p <= static_cast<int>(ids.size()); ++p) {
      if (p == gap) out.insert(out.end(), c.begin(), c.end());
      if (p < static_cast<int>(ids.size()) && !is_chosen(ids[p], c)) out.push_back(ids[p]);
    }
    ids = out;
  }
  // Step by step, each chosen board past the one before it that is not chosen.
  void move_by(int step) {
    // Taken once, before any swap, so the same boards are moved on each pass.
    const std::vector<int> c = chosen();
    // One board moved one place is a one-board step in the document, which leaves it alone
    // selected; longer moves and moves of several keep the selection.
    if (c.size() == 1 && (step == 1 || step == -1)) only(c.front());
    for (int k = 0; k < std::abs(step); ++k) {
      // Going earlier, the walk runs from the front, so a board moves at most one place a pass;
      // the other way round one pass would carry it all the way to the front. With {0, 1, 4}
      // chosen, 0 has nowhere to go, 1 is held by 0, and 4 changes places with 3.
      if (step < 0) {
        for (std::size_t i = 1; i < ids.size(); ++i)
          if (is_chosen(ids[i], c) && !is_chosen(ids[i - 1], c)) std::swap(ids[i], ids[i - 1]);
      } else {
        // The mirror walk, from the last board but one down to the first. The test comes before
        // the decrement takes effect, so with a single board the body does not run.
        for (std::size_t i = ids.size() - 1; i-- > 0;)
          if (is_chosen(ids[i], c) && !is_chosen(ids[i + 1], c)) std::swap(ids[i], ids[i + 1]);
      }
    }
  }
  void remove() {
    const std::vector<int> c = chosen();
    // The place is noted before the boards go, because it decides which board is current
    // afterwards.
    const int first = place(c.front());
    Board blank = BoardSet().make_board();
    // Should the set end up empty, the blank takes its two header bytes from the current board,
    // which need not be the first one chosen.
    blank.reserved = bytes.at(current).reserved;
    blank.bonus_flags = bytes.at(current).bonus_flags;
    std::erase_if(ids, [&](int id) { return is_chosen(id, c); });
    if (ids.empty()) ids.push_back(add(blank));
    // The board that slid into the first gap becomes current, or the last board when there is
    // none: with 4 and 5 of six removed, first is 4 and four boards remain, so min(4, 3) picks
    // position 3.
    only(ids[static_cast<std::size_t>(std::min(first, static_cast<int>(ids.size()) - 1))]);
  }
  // `position` runs from 0 to ids.size(). The new boards go in as one run, get new ids even when
  // their bytes match others, and become the selection.
  void insert_at(int position, const std::vector<Board>& boards) {
    std::vector<int> put;
    for (const Board& b : boards) put.push_back(add(b));
    ids.insert(ids.begin() + position, put.begin(), put.end());
    select_put(put);
  }
  // The copies land together after the last chosen board, not each beside its own: {0, 3} of six
  // gives 0 1 2 3 0 3 4 5.
  void duplicate() {
    const std::vector<int> c = chosen();
    std::vector<Board> copies;
    for (int id : c) copies.push_back(bytes.at(id));
    insert_at(place(c.back()) + 1, copies);
  }
};

// A document and its model built from the same boards, with the same selection.
struct Pack {
  Document doc;
  Model model;
  explicit Pack(const std::vector<Board>& boards) {
    // replace() is taken to leave the last board current and alone selected, which the model
    // mirrors below; the list rules start from that state if no select() comes first.
    doc.replace(boards);
    for (const Board& b : boards) model.ids.push_back(model.add(b));
    model.only(model.ids.back());
  }
  // Makes the selection through the document's rules and the model's plain sets.
  void select(const std::vector<int>& at, int current) {
    // `at` may be empty, and `current` need not be in it; in the model the anchor goes to
    // `current` either way.
    doc.board_selection().select(at, current);
    model.selected.clear();
    for (int p : at) model.selected.insert(model.ids[static_cast<std::size_t>(p)]);
    model.current = model.anchor = model.ids[static_cast<std::size_t>(current)];
  }
  // One rule of a list through the document, and its plain meaning in the
  // model: 0 click, 1 Ctrl+click, 2 Shift+click, 3 Ctrl+Shift+click,
  // 4 Shift+arrow (`at` is then the step), 5 Ctrl+A.
  void rule(int which, int at) {
    BoardSelection& s = doc.board_selection();
    const int n = static_cast<int>(model.ids.size());
    if (which == 4) {
      // Shift+arrow is modelled as a Shift+click on the board it lands on, held within the set:
      // from board 3 of five, a step of 3 ends at 4. The start comes from the model's own current
      // board, so the document does not supply its own expected value.
      s.extend_by(at);
      which = 2;
      at = std::clamp(model.place(model.current) + at, 0, n - 1);
    } else {
      switch (which) {
        case 0: s.select_one(at); break;
        case 1: s.toggle(at); break;
        case 2: s.extend_to(at); break;
        case 3: s.extend_to(at, true); break;
        case 5: s.select_all(); break;
      }
    }
    // Ctrl+A returns before the lines that move the current board and the anchor, as both stay
    // where they were.
    if (which == 5) {
      model.selected = {model.ids.begin(), model.ids.end()};
      return;
    }
    const int id = model.ids[static_cast<std::size_t>(at)];
    if (which == 0) model.selected = {id};
    // erase() gives the number of ids removed, so 0 means the board was not selected and is added
    // instead.
    if (which == 1 && !model.selected.erase(id)) model.selected.insert(id);
    if (which == 2 || which == 3) {
      // Plain Shift starts the selection afresh, while Ctrl+Shift adds the run to what is there.
      // Min and max let the run go either way from the anchor.
      if (which == 2) model.selected.clear();
      const int a = model.place(model.anchor);
      for (int p = std::min(a, at); p <= std::max(a, at); ++p) model.selected.insert(model.ids[static_cast<std::size_t>(p)]);
    } else {
      // Reached for a click and a Ctrl+click; the Shift rules leave the anchor, so that the next
      // run starts from the same board.
      model.anchor = id;
    }
    // The current board moves even when a Ctrl+click has just taken that board out of the
    // selection.
    model.current = id;
  }
  void expect_same(const char* when) {
    SCOPED_TRACE(when);
    // Bytes alone cannot tell two copies of a board apart; the comparison of selections below adds
    // where the chosen ones ended up.
    EXPECT_EQ(set_bytes(doc.boards()), set_bytes(model.boards()));
    EXPECT_EQ(seen(doc), model.seen());
    // The selection names boards of the set only.
    for (int p : doc.board_selection().indices()) EXPECT_LT(p, doc.count());
  }
};

// The order is shared with the table in name_of, and the random test casts 0 to 6 to this type, so
// a new step needs a change in all three places.
enum class Step { move_to, move_by, remove, cut, duplicate, paste, import };
const char* name_of(Step s) {
  const char* names[] = {"move to a gap", "move by", "delete", "cut", "duplicate", "paste", "import"};
  return names[static_cast<int>(s)];
}

// Runs a step on both, checks it, then its undo and redo. `arg` is the gap,
// the move's places or the boards pasted, as the step takes.
void run_and_check(Pack& pack, Step step, int arg, const std::vector<Board>& given) {
  Document& doc = pack.doc;
  const std::string bytes_before = set_bytes(doc.boards());
  const Seen seen_before = seen(doc);
  // A whole copy, ids included: it shows whether a move changed the order, and it is put back when
  // it did not.
  const Model model_before = pack.model;
  // Read before the step runs, since the step may replace the selection.
  const std::vector<int> chosen = doc.board_selection().chosen();
  BoardBlocks blocks;
  for (const Board& b : given) blocks.push_back(block_of_board(b));

  // Both spies start here, so the counts below cover the step and then its undo.
  QSignalSpy told(&doc, &Document::boardsChanged);
  QSignalSpy told_selection(&doc.board_selection(), &BoardSelection::changed);
  const int steps = doc.history().count();
  PackResult result = PackResult::unchanged;
  // The comma runs the document's step first and the model's after it. A cut and a delete share
  // one model step, as they differ in the name of the step and not in the boards left.
  switch (step) {
    case Step::move_to: result = move_boards_to(doc, arg), pack.model.move_to(arg); break;
    case Step::move_by: result = move_boards_by(doc, arg), pack.model.move_by(arg); break;
    case Step::remove: result = delete_boards(doc), pack.model.remove(); break;
    case Step::cut: result = cut_boards(doc), pack.model.remove(); break;
    case Step::duplicate: result = duplicate_boards(doc), pack.model.duplicate(); break;
    case Step::paste:
      // Pasted boards go after the current board, wherever the rest of the selection is.
      result = paste_boards(doc, blocks), pack.model.insert_at(pack.model.place(pack.model.current) + 1, given);
      break;
    case Step::import:
      result = import_boards(doc, blocks), pack.model.insert_at(pack.model.place(pack.model.current) + 1, given);
      break;
  }
  // Copies swapped are a move all the same: the model's ids tell.
  const bool moved_nothing = pack.model.ids == model_before.ids && (step == Step::move_to || step == Step::move_by);
  // The model may have selected a lone board at the edge that could not move, while the document
  // did nothing, so the saved model is put back before comparing.
  if (moved_nothing) {
    // A move to where the boards are already is no step.
    pack.model = model_before;
    EXPECT_EQ(result, PackResult::unchanged);
    EXPECT_EQ(doc.history().count(), steps);
    pack.expect_same("after a move of nothing");
    return;
  }
  // A failed ASSERT leaves this function only; the callers go on unless they look for the failure
  // themselves.
  ASSERT_EQ(result, PackResult::done);
  EXPECT_EQ(doc.history().count(), steps + 1);
  pack.expect_same("after the step");
  // One step of several boards tells the views once.
  const bool one_board_step =
      (chosen.size() == 1 && (step == Step::remove || step == Step::cut || (step == Step::move_by && std::abs(arg) == 1))) ||
      (given.size() == 1 && step == Step::paste);
  // A lone board deleted, cut or moved by one place, and a single board pasted, are exempt from
  // the count. A duplicate, an import or a longer move of one board is still held to a single
  // signal.
  if (!one_board_step) {
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(told_selection.count(), 1);
  }
  const std::string bytes_after = set_bytes(doc.boards());
  const Seen seen_after = seen(doc);

  doc.undo();
  EXPECT_EQ(set_bytes(doc.boards()), bytes_before);
  if (one_board_step) {
    // A step of one board leaves its board current and alone selected.
    EXPECT_EQ(doc.board_selection().indices(), std::vector<int>{doc.board_index()});
  } else {
    EXPECT_EQ(seen(doc), seen_before);
    // One signal from the step and one from its undo.
    EXPECT_EQ(told.count(), 2);
  }
  // Redo has to bring back the bytes and the selection for both kinds of step, so there is no
  // exception here.
  doc.redo();
  EXPECT_EQ(set_bytes(doc.boards()), bytes_after);
  EXPECT_EQ(seen(doc), seen_after);
}

// Sets rich in copies: boards drawn from a pool of three.
std::vector<Board> copies_rich(std::mt19937& rng, int n) {
  // With more than three boards some must be equal, so steps meet neighbours with the same bytes,
  // which only the model's ids tell apart.
  std::vector<Board> boards;
  for (int i = 0; i < n; ++i) boards.push_back(board_of(static_cast<int>(rng() % 3)));
  return boards;
}

// A selection that is often an edge: none, one, the first, the last, every
// board, a run, or any boards at all.
std::vector<int> some_selection(std::mt19937& rng, int n) {
  // `n` must be at least 1: the remainders and the position n - 1 need a board to exist.
  std::vector<int> at;
  switch (rng() % 7) {
    case 0: break;
    case 1: at = {static_cast<int>(rng() % n)}; break;
    case 2: at = {0}; break;
    case 3: at = {n - 1}; break;
    case 4:
      for (int i = 0; i < n; ++i) at.push_back(i);
      break;
    case 5: {
      // The ends may come in either order or be the same, which makes a run of one board.
      const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
      for (int i = std::min(a, b); i <= std::max(a, b); ++i) at.push_back(i);
      break;
    }
    default:
      // A coin toss for each board, so none or all of them can come out here as well.
      for (int i = 0; i < n; ++i)
        if (rng() % 2) at.push_back(i);
  }
  return at;
}

TEST(PackSteps, RandomStepsMatchThePlainModelAndUndoToTheExactBytes) {
  // The seed is fixed, so a failing round comes up again on the next run of the same build, and
  // the trace below says which round and step it was.
  std::mt19937 rng(20261229);
  for (int round = 0; round < 1000; ++round) {
    const int n = 1 + static_cast<int>(rng() % 9);
    Pack pack(copies_rich(rng, n));
    // A few steps one after another, then all of them undone.
    const std::string start = set_bytes(pack.doc.boards());
    for (int k = 0; k < 4; ++k) {
      // Asked again for each step, because the one before may have changed the number of boards
      // and the ranges below depend on it.
      const int count = pack.doc.count();
      // Half the time the selection is set outright; otherwise one to four list rules build it,
      // which also leaves the anchor and the current board apart.
      if (rng() % 2) {
        pack.select(some_selection(rng, count), static_cast<int>(rng() % count));
      } else {
        for (int r = 1 + static_cast<int>(rng() % 4); r > 0; --r) {
          const int which = static_cast<int>(rng() % 6);
          // A Shift+arrow gets a step from -3 to 3, zero included; the other rules get a position
          // in the set.
          pack.rule(which, which == 4 ? static_cast<int>(rng() % 7) - 3 : static_cast<int>(rng() % count));
        }
        pack.expect_same("after the rules of a list");
      }
      const Step step = static_cast<Step>(rng() % 7);
      // A gap may be `count` itself, after the last board. A move is one to three places either
      // way and never 0; the remaining steps ignore the argument.
      const int arg = step == Step::move_to   ? static_cast<int>(rng() % (count + 1))
                      : step == Step::move_by ? (rng() % 2 ? 1 : -1) * (1 + static_cast<int>(rng() % 3))
                                              : 0;
      const std::vector<Board> given = copies_rich(rng, 1 + static_cast<int>(rng() % 4));
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(k) + ": " + name_of(step) + " " +
                   std::to_string(arg));
      run_and_check(pack, step, arg, given);
      // Once the document and the model have parted, later steps would fail for that reason alone,
      // so the first failure ends the test.
      if (::testing::Test::HasFailure()) return;
    }
    // undo() returns false when no step is left, which ends the loop. Steps that came out
    // unchanged added nothing, so the count need not be known.
    while (pack.doc.undo()) {
    }
    EXPECT_EQ(set_bytes(pack.doc.boards()), start);
  }
}

TEST(PackSteps, EdgesOfTheSetAndOfTheSelection) {
  // (selection, step, its argument) -> the boards by their numbers after it.
  const struct {
    const char* name;
    std::vector<int> selected;
    int current;
    Step step;
    int arg;
    std::vector<int> after;  // -1: a blank board
  } cases[] = {
      {"a scattered selection to the front", {1, 3, 5}, 3, Step::move_to, 0, {1, 3, 5, 0, 2, 4}},
      {"a scattered selection to the end", {0, 2, 4}, 2, Step::move_to, 6, {1, 3, 5, 0, 2, 4}},
      {"into a gap inside itself", {1, 3}, 1, Step::move_to, 2, {0, 1, 3, 2, 4, 5}},
      {"the first boards earlier stay", {0, 1, 4}, 0, Step::move_by, -1, {0, 1, 2, 4, 3, 5}},
      {"the last boards later stay", {1, 4, 5}, 5, Step::move_by, 1, {0, 2, 1, 3, 4, 5}},
      {"every board deleted leaves one blank", {0, 1, 2, 3, 4, 5}, 2, Step::remove, 0, {-1}},
      {"the last boards deleted", {4, 5}, 4, Step::remove, 0, {0, 1, 2, 3}},
      {"every board duplicated", {0, 1, 2, 3, 4, 5}, 5, Step::duplicate, 0, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}},
      {"a scattered selection duplicated after its last", {0, 3}, 0, Step::duplicate, 0, {0, 1, 2, 3, 0, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pack pack(boards_of({0, 1, 2, 3, 4, 5}));
    pack.select(c.selected, c.current);
    // The model is checked in here first; the table after it is a second expectation, written by
    // hand. No boards are given, so neither paste nor import belongs in this table: the model
    // cannot select an empty run.
    run_and_check(pack, c.step, c.arg, {});
    std::vector<Board> want;
    for (int k : c.after) {
      Board blank = BoardSet().make_board();
      // Built for each entry but used only for -1. With board 2 current the blank is expected to
      // have reserved 2 and flags 0x82.
      blank.reserved = board_of(c.current).reserved;
      blank.bonus_flags = board_of(c.current).bonus_flags;
      want.push_back(k < 0 ? blank : board_of(k));
    }
    EXPECT_EQ(set_bytes(pack.doc.boards()), set_bytes(want));
  }
}

TEST(PackSteps, TheNamesOfTheSteps) {
  BoardBlocks two(2), one(1);
  two[0].fill(1);
  two[1].fill(2);
  one[0].fill(3);
  // For delete, cut and move the name follows the number of chosen boards, for paste the number
  // given: one block pasted over two selected boards is "Paste Board". An import keeps its plural
  // even for one.
  const struct {
    std::vector<int> selected;
    std::function<PackResult(Document&)> run;
    const char* text;
  } cases[] = {
      {{1, 2}, [](Document& d) { return delete_boards(d); }, "Delete Boards"},
      {{1}, [](Document& d) { return delete_boards(d); }, "Delete"},
      {{1, 2}, [](Document& d) { return cut_boards(d); }, "Cut Boards"},
      {{1}, [](Document& d) { return cut_boards(d); }, "Cut Board"},
      {{1, 2}, [&](Document& d) { return paste_boards(d, two); }, "Paste Boards"},
      {{1, 2}, [&](Document& d) { return paste_boards(d, one); }, "Paste Board"},
      {{1}, [&](Document& d) { return import_boards(d, one); }, "Import Boards"},
      {{1, 2}, [](Document& d) { return duplicate_boards(d); }, "Duplicate"},
      {{1, 2}, [](Document& d) { return move_boards_by(d, -1); }, "Move Earlier"},
      {{1, 2}, [](Document& d) { return move_boards_by(d, 1); }, "Move Later"},
      {{1}, [](Document& d) { return move_boards_by(d, -1); }, "Move Earlier"},
      {{1, 3}, [](Document& d) { return move_boards_to(d, 0); }, "Move Boards"},
      {{2}, [](Document& d) { return move_boards_to(d, 0); }, "Move Board"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc;
    doc.replace(boards_of({0, 1, 2, 3}));
    doc.board_selection().select(c.selected, c.selected.front());
    // A step that was refused would leave no name to read, so the case ends here if it is not
    // done.
    ASSERT_EQ(c.run(doc), PackResult::done);
    // The text is that of the step the next undo would take back, which is the one just run.
    EXPECT_EQ(doc.history().undoText().toStdString(), c.text);
  }
}

// --- The file's limit and boards that cannot be had

TEST(PackSteps, BeyondTheLimitNothingIsDoneAndTheResultSaysWhy) {
  Document doc;
  // Room for exactly three more boards, so the four selected below, and the four pasted or
  // imported, are one too many.
  doc.replace(std::vector<Board>(max_file_boards - 3, board_of(1)));
  doc.board_selection().select({0, 1, 2, 3}, 0);
  const std::string bytes = set_bytes(doc.boards());
  BoardBlocks four(4, block_of_board(board_of(2))), one(1, block_of_board(board_of(3)));

  EXPECT_EQ(paste_boards(doc, four), PackResult::board_limit);
  EXPECT_EQ(import_boards(doc, four), PackResult::board_limit);
  EXPECT_EQ(duplicate_boards(doc), PackResult::board_limit);
  // Three of the four would have fitted, yet none may go in: a refused step leaves the bytes and
  // the history as they were.
  EXPECT_EQ(set_bytes(doc.boards()), bytes);
  EXPECT_EQ(doc.history().count(), 0);

  // Up to the limit exactly, then not one board more.
  EXPECT_EQ(import_boards(doc, BoardBlocks(3, block_of_board(board_of(2)))), PackResult::done);
  // Three boards fill the set to the limit itself, which is allowed; the paste of a single one
  // after it is not.
  EXPECT_EQ(doc.count(), max_file_boards);
  EXPECT_EQ(paste_boards(doc, one), PackResult::board_limit);
  EXPECT_EQ(doc.count(), max_file_boards);
  EXPECT_TRUE(doc.undo());
  EXPECT_EQ(set_bytes(doc.boards()), bytes);

  // Boards that cannot be had: refused whole, as the result says.
  doc.board_selection().select({0, 1, 2}, 0);
  // The undo has made room for three boards again, so the file's limit does not stop these steps.
  // The allocation limit of two does, which is how no_memory is told from board_limit.
  doc.set_alloc_limit(2);
  EXPECT_EQ(duplicate_boards(doc), PackResult::no_memory);
  EXPECT_EQ(paste_boards(doc, BoardBlocks(3, block_of_board(board_of(2)))), PackResult::no_memory);
  EXPECT_EQ(set_bytes(doc.boards()), bytes);
  // The refused steps neither add an entry nor drop the undone import, which could still be
  // redone.
  EXPECT_EQ(doc.history().count(), 1);  // the import's step, undone
}

TEST(PackSteps, NothingChosenOrGivenIsNoStep) {
  Document doc;
  // Before any set is given there is no board to fall back on as the current one, so these steps
  // have nothing to act on.
  EXPECT_EQ(delete_boards(doc), PackResult::unchanged);
  EXPECT_EQ(duplicate_boards(doc), PackResult::unchanged);
  EXPECT_EQ(move_boards_to(doc, 0), PackResult::unchanged);
  doc.replace(boards_of({0, 1}));
  EXPECT_EQ(paste_boards(doc, {}), PackResult::unchanged);
  EXPECT_EQ(import_boards(doc, {}), PackResult::unchanged);
  // Two boards have the gaps 0, 1 and 2. A gap of 3 is turned down and not drawn back to the end.
  EXPECT_EQ(move_boards_to(doc, 3), PackResult::unchanged);
  EXPECT_EQ(move_boards_by(doc, 0), PackResult::unchanged);
  // Still empty after all these calls: a result of unchanged must not leave a step that undo would
  // appear to do nothing for.
  EXPECT_EQ(doc.history().count(), 0);
}

TEST(PackSteps, CopyTakesTheChosenBoardsInSetOrder) {
  Document doc;
  doc.replace(boards_of({0, 1, 2, 3}));
  // Given out of order on purpose: the blocks have to come out as 1, 3, by position and not in the
  // order of selecting.
  doc.board_selection().select({3, 1}, 1);
  const BoardBlocks blocks = chosen_blocks(doc);
  // An ASSERT, because the lines below index the blocks and must not run on a shorter list.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], block_of_board(board_of(1)));
  EXPECT_EQ(blocks[1], block_of_board(board_of(3)));
  // None selected: the current board.
  doc.board_selection().select({}, 2);
  ASSERT_EQ(chosen_blocks(doc).size(), 1u);
  EXPECT_EQ(chosen_blocks(doc)[0], block_of_board(board_of(2)));
}

}  // namespace
