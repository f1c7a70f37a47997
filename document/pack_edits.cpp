/*
 * Turns the chosen boards of a document into single steps of its history. The free functions first
 * end a running stroke, then read the selection, work out positions and refuse what cannot be
 * done, and only then push a command. The commands keep their position lists, the boards they put
 * in or took out, and the selection before and after the step. Insertion and removal go through
 * one splice call on the document, and a move through its own call, so undo is the same call with
 * its lists exchanged.
 */
#include "document/pack_edits.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "document/board_document.h"

namespace {

QString text_of(const char* text) { return QString::fromLatin1(text); }

std::vector<int> run(int first, int count) {
  std::vector<int> at(static_cast<std::size_t>(count));
  std::iota(at.begin(), at.end(), first);
  return at;
}

// Where every board of a set of `n` goes when the boards at `from` go to
// `to`: the others fill the places left, in their order.
std::vector<int> places_after_move(int n, const std::vector<int>& from, const std::vector<int>& to) {
  // Example: of five boards, those at 1 and 3 go to 0 and 1. The others, 0, 2 and 4, take the free
  // places 2, 3 and 4, and the result is {2, 0, 3, 1, 4}.
  std::vector<int> place(static_cast<std::size_t>(n), -1);
  for (std::size_t r = 0; r < from.size(); ++r) place[static_cast<std::size_t>(from[r])] = to[r];
  std::size_t t = 0;
  int free_place = 0;
  for (int p = 0; p < n; ++p) {
    if (place[static_cast<std::size_t>(p)] >= 0) continue;
    // Steps over places already given to moved boards. The index t only goes forward, so the list
    // must be ascending.
    while (t < to.size() && to[t] == free_place) {
      ++t;
      ++free_place;
    }
    place[static_cast<std::size_t>(p)] = free_place++;
  }
  return place;
}

// The one chosen board made current and alone selected, for a step of one
// board; false when none or several are chosen.
bool one_chosen_made_current(Document& doc) {
  const std::vector<int> chosen = doc.board_selection().chosen();
  if (chosen.size() != 1) return false;
  // The steps of one board act on the current board, so the chosen one has to become it first.
  doc.board_selection().select_one(chosen.front());
  return true;
}

// Refusals come before the push, so they leave the history alone. The count is taken before boards
// is moved from.
PackResult insert_after(Document& doc, int position, std::vector<Board> boards, const char* text) {
  const int k = static_cast<int>(boards.size());
  if (k == 0) return PackResult::unchanged;
  if (static_cast<long>(doc.count()) + k > max_file_boards) return PackResult::board_limit;
  if (doc.room() < k) return PackResult::no_memory;
  const int before = doc.count();
  doc.history().push(new InsertBoards(doc, run(position, k), std::move(boards), text_of(text)));
  // push() runs redo() at once, and the stack deletes a command that made itself obsolete. The
  // growth of the set is therefore what tells success from failure.
  return doc.count() > before ? PackResult::done : PackResult::no_memory;
}

std::vector<Board> boards_of(const BoardBlocks& blocks) {
  std::vector<Board> boards(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) fill_board_from_block(boards[i], blocks[i]);
  return boards;
}

PackResult remove_chosen(Document& doc, bool cut) {
  doc.end_stroke();
  // A single board goes through the document's own step, with that step's name and undo.
  if (one_chosen_made_current(doc)) return (cut ? doc.cut_board() : doc.delete_board()) ? PackResult::done : PackResult::unchanged;
  std::vector<int> chosen = doc.board_selection().chosen();
  if (chosen.empty()) return PackResult::unchanged;
  doc.history().push(new RemoveBoards(doc, std::move(chosen), text_of(cut ? "Cut Boards" : "Delete Boards")));
  return PackResult::done;
}

}  // namespace

// --- The steps

PackResult move_boards_to(Document& doc, int gap) {
  doc.end_stroke();
  std::vector<int> from = doc.board_selection().chosen();
  if (from.empty() || gap < 0 || gap > doc.count()) return PackResult::unchanged;
  const int k = static_cast<int>(from.size());
  // The gap is counted with the chosen boards still in place, so those before it are subtracted.
  // With 1 and 4 chosen and gap 3, one board is passed and they land at 2 and 3. The search needs
  // the chosen positions in ascending order.
  const int passed = static_cast<int>(std::lower_bound(from.begin(), from.end(), gap) - from.begin());
  std::vector<int> to = run(gap - passed, k);
  // A gap on either side of an unbroken run of chosen boards comes out here, and no empty step is
  // recorded.
  if (to == from) return PackResult::unchanged;
  doc.history().push(new MoveBoards(doc, std::move(from), std::move(to), text_of(k == 1 ? "Move Board" : "Move Boards")));
  return PackResult::done;
}

PackResult move_boards_by(Document& doc, int step) {
  doc.end_stroke();
  std::vector<int> from = doc.board_selection().chosen();
  if (from.empty() || step == 0) return PackResult::unchanged;
  // Each board goes as far as it may without passing a chosen board before
  // it (going earlier) or after it (going later), nor the set's edge.
  const int n = doc.count(), k = static_cast<int>(from.size());
  std::vector<int> to(from.size());
  if (step < 0) {
    // Worked from the first board on, since each limit depends on the place just given. With 0, 1
    // and 4 chosen and step -1, the places are 0, 1 and 3: the first two are held by the edge.
    for (int i = 0; i < k; ++i)
      to[static_cast<std::size_t>(i)] =
          std::max({from[static_cast<std::size_t>(i)] + step, i == 0 ? 0 : to[static_cast<std::size_t>(i - 1)] + 1, i});
  } else {
    // The mirror case runs from the last board back. In a set of six with 3 and 4 chosen and step
    // 2, board 4 stops at 5 and board 3 at 4.
    for (int i = k - 1; i >= 0; --i)
      to[static_cast<std::size_t>(i)] = std::min({from[static_cast<std::size_t>(i)] + step,
                                                  i == k - 1 ? n - 1 : to[static_cast<std::size_t>(i + 1)] - 1,
                                                  n - k + i});
  }
  if (to == from) return PackResult::unchanged;
  // A move by more than one place cannot use the neighbour swap, so it stays a MoveBoards even for
  // one board.
  if ((step == -1 || step == 1) && one_chosen_made_current(doc))
    return (step < 0 ? doc.move_board_earlier() : doc.move_board_later()) ? PackResult::done : PackResult::unchanged;
  doc.history().push(new MoveBoards(doc, std::move(from), std::move(to), text_of(step < 0 ? "Move Earlier" : "Move Later")));
  return PackResult::done;
}

PackResult delete_boards(Document& doc) { return remove_chosen(doc, false); }

PackResult cut_boards(Document& doc) { return remove_chosen(doc, true); }

PackResult duplicate_boards(Document& doc) {
  doc.end_stroke();
  const std::vector<int> chosen = doc.board_selection().chosen();
  if (chosen.empty()) return PackResult::unchanged;
  std::vector<Board> copies;
  copies.reserve(chosen.size());
  for (int i : chosen) copies.push_back(*doc.board_at(i));
  // With 1 and 4 chosen, the copies go to 5 and 6, and no chosen board shifts.
  return insert_after(doc, chosen.back() + 1, std::move(copies), "Duplicate");
}

PackResult paste_boards(Document& doc, const BoardBlocks& boards) {
  doc.end_stroke();
  // An empty list also takes this way and comes back as unchanged.
  if (boards.size() != 1) return insert_after(doc, doc.board_index() + 1, boards_of(boards), "Paste Boards");
  // paste_board() only answers yes or no, so the limit is tested here to tell it from a lack of
  // memory.
  if (doc.count() >= max_file_boards) return PackResult::board_limit;
  return doc.paste_board(boards.front()) ? PackResult::done : PackResult::no_memory;
}

PackResult import_boards(Document& doc, const BoardBlocks& boards) {
  doc.end_stroke();
  // Unlike a paste, an import of one board also becomes an InsertBoards step.
  return insert_after(doc, doc.board_index() + 1, boards_of(boards), "Import Boards");
}

BoardBlocks chosen_blocks(const Document& doc) {
  const std::vector<int> chosen = doc.board_selection().chosen();
  BoardBlocks blocks(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) blocks[i] = block_of_board(*doc.board_at(chosen[i]));
  return blocks;
}

// --- The commands

InsertBoards::InsertBoards(Document& doc, std::vector<int> at, std::vector<Board> boards, const QString& text)
    : QUndoCommand(text),
      doc_(doc),
      at_(std::move(at)),
      boards_(std::move(boards)),
      before_(doc.board_selection().pick()),
      after_{at_.empty() ? doc.board_index() : at_.front(), at_.empty() ? doc.board_index() : at_.front(), at_} {}

// Takes nothing out and puts the boards in at their positions; undo takes out those same
// positions.
void InsertBoards::redo() {
  if (!doc_.splice_boards({}, at_, boards_, after_)) setObsolete(true);
}

void InsertBoards::undo() { doc_.splice_boards(at_, {}, {}, before_); }

RemoveBoards::RemoveBoards(Document& doc, std::vector<int> at, const QString& text)
    : QUndoCommand(text), doc_(doc), at_(std::move(at)), before_(doc.board_selection().pick()) {
  const int left = doc.count() - static_cast<int>(at_.size());
  if (left == 0) {
    blank_at_ = {0};
    blank_ = {doc.set().make_board()};
  }
  // Of five boards, deleting 1 and 3 leaves three and makes 1 current; deleting 3 and 4 would
  // point past the end, so the last one left, 2, is current.
  const int current = left == 0 ? 0 : std::min(at_.empty() ? 0 : at_.front(), left - 1);
  after_ = {current, current, {current}};
}

void RemoveBoards::redo() {
  std::optional<std::vector<Board>> taken = doc_.splice_boards(at_, blank_at_, blank_, after_);
  if (!taken) return setObsolete(true);
  // Filled anew by each redo that succeeds, for undo to put back. A failed splice returns above
  // with nothing to move from.
  gone_ = std::move(*taken);
}

void RemoveBoards::undo() {
  // Takes out the blank board, if there was one, and puts the deleted boards back in the same
  // call.
  if (!doc_.splice_boards(blank_at_, at_, gone_, before_)) setObsolete(true);
}

MoveBoards::MoveBoards(Document& doc, std::vector<int> from, std::vector<int> to, const QString& text)
    : QUndoCommand(text), doc_(doc), from_(std::move(from)), to_(std::move(to)), before_(doc.board_selection().pick()) {
  const std::vector<int> place = places_after_move(doc.count(), from_, to_);
  // A position outside the set, such as -1 for no board, passes through unchanged.
  const auto moved = [&](int p) { return p >= 0 && p < doc.count() ? place[static_cast<std::size_t>(p)] : p; };
  after_.current = moved(before_.current);
  after_.anchor = moved(before_.anchor);
  for (int p : before_.selected) after_.selected.push_back(moved(p));
  // Mapping can upset the order: with the places {2, 0, 3, 1, 4}, a selection of 0 and 1 becomes 2
  // and 0.
  std::sort(after_.selected.begin(), after_.selected.end());
}

void MoveBoards::redo() {
  if (!doc_.move_boards(from_, to_, after_)) setObsolete(true);
}

// Both lists are ascending and equally long, so exchanging them sends each board back to where it
// came from.
void MoveBoards::undo() { doc_.move_boards(to_, from_, before_); }
