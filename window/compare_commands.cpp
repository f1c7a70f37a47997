/*
 * Compares the open document with another board set and shows the differences in the board pane,
 * the overview and the status bar. Each way of choosing the other set ends in compare_with, which
 * builds the SetComparison and connects its signals; these and the document's lead to show_current
 * and update_status, which redraw from the present state. place_ holds the change last stepped to
 * and other_shown_ whether the other set's board is wanted in the pane; step and toggle_other set
 * them and then call show_current. end undoes what compare_with set up and has to run before
 * another comparison replaces it.
 */
#include "window/compare_commands.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/document_commands.h"
#include "commands/environment.h"
#include "compare/set_source.h"
#include "dialogs/restore_backup_dialog.h"
#include "files/board_set_file.h"
#include "document/board_document.h"
#include "panes/board_pane.h"
#include "panes/overview.h"
#include "platform/platform.h"
#include "window/commands.h"
#include "window/main_window.h"
#include "window/menu_table.h"

namespace {

using Kind = SetComparison::Kind;
using Place = SetComparison::Place;

// The words go into the status text after "Change N of M: "; the default stands for Kind::same.
const char* kind_word(Kind kind) {
  switch (kind) {
    case Kind::added: return "added";
    case Kind::removed: return "removed";
    case Kind::moved: return "moved";
    case Kind::changed: return "changed";
    default: return "the same";
  }
}

// The missing boards that stand in the gap before board `before`.
std::pair<std::vector<SetComparison::Missing>::const_iterator, std::vector<SetComparison::Missing>::const_iterator>
gap_of(const SetComparison& cmp, int before) {
  // The binary search needs missing() sorted by `before`. With `before` values 0, 2, 2, 5 a call
  // for 2 gives the second and third entries, and `to - from` is 2; a gap without missing boards
  // gives two equal iterators, which must not be dereferenced.
  const auto& missing = cmp.missing();
  const auto from = std::lower_bound(missing.begin(), missing.end(), before,
                                     [](const SetComparison::Missing& x, int b) { return x.before < b; });
  auto to = from;
  while (to != missing.end() && to->before == before) ++to;
  return {from, to};
}

// The changes in document order: each board marked, and each gap that holds
// missing boards, counted once. Gives their number, and the 1-based
// position of `at` among them (0 when `at` is none).
std::pair<int, int> count_changes(const SetComparison& cmp, std::optional<Place> at) {
  int total = 0, index = 0;
  const auto& marks = cmp.marks();
  const auto& missing = cmp.missing();
  std::size_t m = 0;
  // Runs one past the last board, since boards can be missing after it. A gap counts before the
  // board that follows it: with three boards of which only board 1 is marked, and missing boards
  // before 1, 1 and 3, the gap at 1 is change 1, board 1 is change 2 and the gap at the end is
  // change 3.
  for (int d = 0; d <= static_cast<int>(marks.size()); ++d) {
    if (m < missing.size() && missing[m].before == d) {
      ++total;
      if (at && at->gap && at->board == d) index = total;
      while (m < missing.size() && missing[m].before == d) ++m;
    }
    if (d < static_cast<int>(marks.size()) && marks[static_cast<std::size_t>(d)].kind != Kind::same) {
      ++total;
      if (at && !at->gap && at->board == d) index = total;
    }
  }
  return {total, index};
}

Board board_of_block(const BoardBlock& block) {
  Board b;
  // Copies the raw bytes, so a block must be at least as large as Board and hold its fields in the
  // same order.
  std::memcpy(&b, block.data(), sizeof b);
  return b;
}

}  // namespace

CompareCommands::CompareCommands(Document& doc, const Environment& env, MainWindow& window)
    : doc_(doc), env_(env), window_(window) {
  // Reaches into the window's actions, so these must exist before this object is constructed.
  enable_keys(false);
  // The pane follows the current board; the marks follow the document.
  connect(&doc_, &Document::currentChanged, this, [this] {
    if (comparing()) show_current();
  });
  // Compared with the file on disk, a save makes the file the set saved,
  // and Reopen (or a reload of another program's changes) the set the file
  // now holds: the marks are then those against the file as it is.
  const auto read_disk_again = [this] {
    // Once the document has another file, as after Save As, the comparison keeps the set it was
    // begun with.
    if (!comparing() || disk_file_.empty() || doc_.current_file() != disk_file_) return;
    BoardBlocks boards;
    std::string why;
    // When the file cannot be read, the set compared so far stays and nothing is said.
    if (read_set_file(disk_file_, boards, why)) comparison_->set_other(std::move(boards));
  };
  // The lambda is copied into both connections, so it may outlive the constructor; `this` as
  // context ends the connections with the object.
  connect(&doc_, &Document::modifiedChanged, this, [read_disk_again](bool modified) {
    if (!modified) read_disk_again();
  });
  connect(&doc_, &Document::setReplaced, this, read_disk_again);
}

// The overview may outlive this by a moment: it lets go of the marks first.
CompareCommands::~CompareCommands() {
  if (comparing() && window_.overview_window()) window_.overview_window()->set_comparison(nullptr);
}

bool CompareCommands::run(int id) {
  switch (id) {
    case IDM_COMPARE_WITH:
      if (comparing()) end();
      else ask_and_compare();
      return true;
    case IDM_NEXT_CHANGE:
    case IDM_PREVIOUS_CHANGE:
      // True also outside a comparison: the command belongs here, and MainWindow::run_command need
      // not ask further.
      if (comparing()) step(id == IDM_NEXT_CHANGE);
      return true;
    case IDM_OTHER_VERSION:
      if (comparing()) toggle_other();
      return true;
    default:
      return false;
  }
}

void CompareCommands::ask_and_compare() {
  // A document without a file has no file on disk and no backups.
  const std::string file = doc_.current_file();
  platform::Question q;
  q.text = compare_question_text;
  q.caption = platform::question_caption;
  if (!file.empty()) q.answers = {compare_with_disk, compare_with_backup};
  q.answers.push_back(compare_with_other);
  q.answers.push_back(platform::cancel_answer);
  // The first answer is the file on disk when there is one, else the other file; the last is
  // Cancel. With a file there are four answers and Escape gives index 3, without one two answers
  // and index 1.
  q.default_answer = 0;
  q.escape_answer = static_cast<int>(q.answers.size()) - 1;
  // Compared by text below, because the same index means different answers with and without a
  // file.
  const std::string answer = q.answers[static_cast<std::size_t>(platform::ask(q))];
  constexpr auto order = SetComparison::Order::other_then_document;
  if (answer == compare_with_disk) {
    // Set only after the call, since compare_with clears disk_file_.
    if (compare_with_file(file, order)) disk_file_ = file;
  } else if (answer == compare_with_backup) {
    RestoreBackupDialog dialog(env_.backups().list(QString::fromStdString(file)), &window_);
    dialog.setWindowTitle(QString::fromLatin1(compare_backup_caption));
    dialog.restore_button->setText(QStringLiteral("&Compare"));
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return;
    const std::optional<BoardBlocks> other = read_boards_to_import(dialog.chosen()->toStdString());
    // The name shown is the list row's text up to its first four spaces in a row.
    if (other)
      compare_with(*other, QStringLiteral("the backup of %1").arg(dialog.list->currentItem()->text().section(QStringLiteral("    "), 0, 0)),
                   order);
  } else if (answer == compare_with_other) {
    if (const auto choice = choose_import_file(doc_, env_, compare_chooser_title)) compare_with_file(choice->path, order);
  }
}

bool CompareCommands::compare_with_file(const std::string& path, SetComparison::Order order, SetSource how) {
  std::optional<BoardBlocks> other;
  if (how.empty_is_no_boards) {
    BoardBlocks boards;
    std::string why;
    // This way the method itself reports a failed read, with path and reason.
    if (!read_set_file(path, boards, why, how)) {
      platform::show_error(std::string(msg_bad_file) + "\n\n" + path + "\n" + why);
      return false;
    }
    other = std::move(boards);
  } else {
    other = read_boards_to_import(path);
  }
  // The new set has been read before compare_with ends a running comparison, so a file that fails
  // leaves that one going.
  if (!other) return false;
  compare_with(*other, QString::fromStdString(platform::display_name(path)), order);
  return true;
}

void CompareCommands::compare_with(BoardBlocks other, const QString& name, SetComparison::Order order) {
  // The overview must let go of the old comparison, and the old status label must go, before both
  // are replaced.
  if (comparing()) end();
  disk_file_.clear();
  name_ = name;
  comparison_ = std::make_unique<SetComparison>(doc_, std::move(other), order);
  connect(comparison_.get(), &SetComparison::marksChanged, this, &CompareCommands::show_current);
  connect(comparison_.get(), &SetComparison::boardMarkChanged, this, [this](int board) {
    // A change on another board leaves the pane as it is but can alter the number of changes.
    if (board == doc_.board_index()) show_current();
    else update_status();
  });
  status_ = new QLabel(window_.statusBar());
  status_->setObjectName(QStringLiteral("compare_status"));
  window_.add_status_part(status_);
  window_.action(IDM_COMPARE_WITH)->setText(QString::fromUtf8(menu_item(IDM_COMPARE_WITH)->comparing_text));
  place_.reset();
  other_shown_ = false;
  enable_keys(true);
  if (window_.overview_window()) attach(window_.overview_window());
  window_.open_overview();
  show_current();
}

void CompareCommands::attach(Overview* overview) {
  // The overview gets a plain pointer while the comparison stays owned here, so
  // set_comparison(nullptr) has to come before it is destroyed.
  if (overview) overview->set_comparison(comparison_.get(), name_);
}

void CompareCommands::end() {
  if (!comparing()) return;
  if (window_.overview_window()) window_.overview_window()->set_comparison(nullptr);
  window_.board_pane()->set_other_version(std::nullopt);
  window_.board_pane()->set_outlined({});
  delete status_;
  // update_status takes a null label as the sign that no comparison runs.
  status_ = nullptr;
  comparison_.reset();
  place_.reset();
  other_shown_ = false;
  disk_file_.clear();
  enable_keys(false);
  window_.action(IDM_COMPARE_WITH)->setText(QString::fromUtf8(menu_item(IDM_COMPARE_WITH)->text));
}

void CompareCommands::enable_keys(bool on) {
  // Greyed outside a comparison, so that their keys are free for others
  // (a merge steps through its conflicts with F8 too).
  for (const int id : {IDM_NEXT_CHANGE, IDM_PREVIOUS_CHANGE, IDM_OTHER_VERSION}) window_.action(id)->setEnabled(on);
}

void CompareCommands::step(bool forward) {
  comparison_->settle();
  const int current = doc_.board_index();
  // From the last step's place while its board is still current, else
  // from the current board.
  const bool at_place = place_ && std::min(place_->board, doc_.count() - 1) == current;
  // A gap after the last board has the board count as its place: with 5 boards it is 5, clamped to
  // the current board 4. Going on from the gap and not from board 4 keeps the next step from
  // finding the same gap again. The max turns a negative index into 0.
  const Place from = at_place ? *place_ : Place{std::max(current, 0), false};
  const auto to = forward ? comparison_->next_change(from) : comparison_->previous_change(from);
  if (!to) {
    status_->setText(QString::fromLatin1(msg_no_changes));
    if (window_.overview_window()) window_.overview_window()->set_compare_place(status_->text());
    return;
  }
  // Set before go_to, so that show_current, run by currentChanged, finds a place that fits the new
  // board and keeps it. Stepping between a board and its gap may leave the index unchanged, hence
  // the direct call below.
  place_ = to->place;
  doc_.go_to(std::min(to->place.board, doc_.count() - 1));
  show_current();
}

void CompareCommands::toggle_other() {
  other_shown_ = !other_shown_;
  show_current();
}

void CompareCommands::show_current() {
  if (!comparing()) return;
  BoardPane* pane = window_.board_pane();
  const int current = doc_.board_index();
  // The user has gone to another board since the last step, so its place no longer holds.
  if (place_ && std::min(place_->board, doc_.count() - 1) != current) place_.reset();
  const bool at_gap = place_ && place_->gap;
  pane->set_outlined(at_gap ? std::bitset<board_cells>() : comparison_->difference(current).cells);
  std::optional<Board> other;
  if (other_shown_) {
    if (at_gap) {
      const auto [from, to] = gap_of(*comparison_, place_->board);
      // Only the first missing board of the gap is shown, even when several stand there. The range
      // is tested because an edit may have emptied the gap.
      if (from != to) other = board_of_block(comparison_->other()[static_cast<std::size_t>(from->other)]);
    } else if (const BoardBlock* block = comparison_->other_version(current)) {
      other = board_of_block(*block);
    }
  }
  // Must come before update_status, which asks the pane whether it shows another version. An empty
  // value returns the pane to the document's board.
  pane->set_other_version(other);
  update_status();
}

void CompareCommands::update_status() {
  if (!status_) return;
  const int current = doc_.board_index();
  const Place here = place_ ? *place_ : Place{current, false};
  const auto [total, index] = count_changes(*comparison_, here);
  QString text;
  // An index of 0 means the current board is not a change, and only the total is given.
  if (index > 0) {
    text = QStringLiteral("Change %1 of %2: ").arg(index).arg(total);
    if (here.gap) {
      // An index above 0 means the gap was counted, so `from` can be read. The first board's kind
      // names them all, as in "Change 3 of 7: 2 removed before".
      const auto [from, to] = gap_of(*comparison_, here.board);
      text += QStringLiteral("%1 %2 %3").arg(to - from).arg(QString::fromLatin1(kind_word(from->kind)),
                                               here.board < doc_.count() ? QStringLiteral("before") : QStringLiteral("after"));
    } else {
      text += QString::fromLatin1(kind_word(comparison_->mark(current).kind));
    }
  } else {
    text = total == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(total);
  }
  if (window_.board_pane()->shows_other_version()) text += QStringLiteral("; other version");
  else if (other_shown_) text += QStringLiteral("; no other version");
  status_->setText(text);
  status_->setToolTip(QStringLiteral("Compared with %1").arg(name_));
  if (window_.overview_window()) window_.overview_window()->set_compare_place(text);
}
