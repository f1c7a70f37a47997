/*
 * Ties a three-way merge to the editor's main window: three sets are read, handed to a
 * MergeSession over the window's document, and shown in a panel beside it. Keys and panel signals
 * end in show, take or step, which act on the session and bring panel and main window to the same
 * conflict. The session's change signal refreshes the panel and the count. Once shutdown fills
 * closed_status_, these updates stop and exit_status gives the kept value.
 */
#include "window/merge_resolution.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <utility>

#include "compare/set_source.h"
#include "platform/platform.h"
#include "window/main_window.h"
#include "window/merge_panel.h"

// The sides are read in the order base, ours, theirs and the first failure ends it, so `why` names
// one file and is left alone on success. OUT is noted but not opened here.
std::optional<MergeInputs> read_merge_inputs(const std::string& base, const std::string& ours,
                                             const std::string& theirs, const std::string& out, std::string& why) {
  MergeInputs in;
  in.ours_path = ours;
  in.out_path = out;
  const std::pair<const std::string*, BoardBlocks*> sides[] = {{&base, &in.base}, {&ours, &in.ours}, {&theirs, &in.theirs}};
  for (const auto& [path, set] : sides) {
    std::string reason;
    // As zelm-tool merge reads them: a base of no bytes is no boards (both
    // sides added the pack).
    if (!read_set_file(*path, *set, reason, {.empty_is_no_boards = set == &in.base})) {
      why = *path + ": " + reason;
      return std::nullopt;
    }
  }
  return in;
}

MergeResolution::MergeResolution(MainWindow& window, MergeInputs inputs) : window_(window) {
  // Made before the panel, which keeps a reference to it. The sets are moved out of inputs;
  // out_path is still needed for the title below.
  session_ = std::make_unique<MergeSession>(window.document(), std::move(inputs.base), std::move(inputs.ours),
                                            std::move(inputs.theirs), inputs.out_path);
  window.refresh();

  // A window of its own beside the main one, so that the main window keeps
  // the size its zoom gives it; it stays above it and closes with it.
  panel_ = new MergePanel(*session_, window.bricks(), &window);
  panel_->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  panel_->setWindowTitle(tr("Merge into %1").arg(QString::fromStdString(platform::display_name(inputs.out_path))));
  const struct {
    int key;
    void (MergeResolution::*run)(MergeSession::Side);
    MergeSession::Side side;
  } takes[] = {{take_ours_key, &MergeResolution::take, MergeSession::Side::ours},
               {take_theirs_key, &MergeResolution::take, MergeSession::Side::theirs}};
  for (const auto& t : takes) {
    // The panel owns the action, so deleting the panel also takes the shortcut out of the main
    // window.
    auto* a = new QAction(panel_);
    a->setShortcut(QKeySequence(t.key));
    connect(a, &QAction::triggered, this, [this, run = t.run, side = t.side] { (this->*run)(side); });
    // In whichever of the two windows is active.
    panel_->addAction(a);
    window.addAction(a);
  }
  for (const bool forward : {true, false}) {
    auto* a = new QAction(panel_);
    a->setShortcut(forward ? QKeySequence(next_key) : QKeySequence(Qt::SHIFT | Qt::Key(next_key)));
    connect(a, &QAction::triggered, this, [this, forward] { step(forward); });
    panel_->addAction(a);
    window.addAction(a);
  }
  connect(panel_, &MergePanel::takeRequested, this, &MergeResolution::take);
  connect(panel_, &MergePanel::nextRequested, this, [this] { step(true); });
  connect(panel_, &MergePanel::conflictPicked, this, &MergeResolution::show);

  status_ = new QLabel(window.statusBar());
  status_->setObjectName("merge_status");
  window.add_status_part(status_);

  Document& doc = window.document();
  connect(session_.get(), &MergeSession::conflictsChanged, this, [this] {
    if (closed_status_) return;
    panel_->refresh();
    update_status();
  });
  connect(&doc, &Document::modifiedChanged, this, &MergeResolution::update_status);
  connect(&doc, &Document::fileChanged, this, &MergeResolution::update_status);
  // The board made current in the main window shows its conflict.
  connect(&doc, &Document::currentChanged, this, [this](int board) {
    if (closed_status_) return;
    // A board without a conflict leaves the panel as it is; the test against current() avoids
    // showing again a conflict the panel already has.
    const int id = session_->conflict_at(board);
    if (id >= 0 && id != panel_->current()) panel_->show_conflict(id);
  });
  // The status is taken as the window closes, before its boards go.
  connect(&window, &MainWindow::shuttingDown, this, [this] { closed_status_ = session_->exit_status(); });
  window.installEventFilter(this);

  // The first conflict, if any, is where the work starts.
  if (const auto first = session_->next_conflict(-1)) show(first->id);
  update_status();
  panel_->move(window.frameGeometry().topRight() + QPoint(8, 0));
  panel_->show();
}

// The main window must still exist here. The panel goes before session_, which it refers to and
// which is destroyed after this body. A widget Qt has already deleted reads as null through its
// QPointer, and deleting null does nothing.
MergeResolution::~MergeResolution() {
  window_.removeEventFilter(this);
  delete panel_;
  delete status_;
}

QString MergeResolution::status_text() const {
  if (!session_->following()) return tr("Merge unresolved");
  const int left = session_->conflicts_left();
  if (left > 0) return left == 1 ? tr("1 conflict left") : tr("%1 conflicts left").arg(left);
  return session_->exit_status() == MergeSession::resolved_status ? tr("Merge resolved") : tr("No conflicts left: save to finish");
}

int MergeResolution::exit_status() const { return closed_status_ ? *closed_status_ : session_->exit_status(); }

void MergeResolution::update_status() {
  if (closed_status_ || !status_) return;
  status_->setText(status_text());
  panel_->set_status(status_text());
}

void MergeResolution::show(int id) {
  panel_->show_conflict(id);
  const MergeSession::Conflict& c = session_->conflict(id);
  if (c.board >= 0) window_.go_to_board(c.board);
}

void MergeResolution::take(MergeSession::Side side) {
  if (panel_->current() < 0) return;
  // Kept by value, so the lines after the choice ask about the same conflict even if the panel's
  // selection moves meanwhile.
  const int id = panel_->current();
  session_->take(id, side);
  // The board the choice changed, or put back, is the one shown.
  if (session_->conflict(id).board >= 0) window_.go_to_board(session_->conflict(id).board);
}

void MergeResolution::step(bool forward) {
  // Through the conflicts with items left in document order, from the one
  // shown (or from the current board when none is).
  const std::vector<int>& order = session_->in_order();
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int k = 0; k < n; ++k)
    if (order[static_cast<std::size_t>(k)] == panel_->current()) at = k;
  if (at < 0) {
    // Searching from one board before, or after, the current one lets a conflict on the current
    // board itself be found.
    const auto stop = forward ? session_->next_conflict(window_.document().board_index() - 1)
                              : session_->previous_conflict(window_.document().board_index() + 1);
    if (stop) show(stop->id);
    return;
  }
  // Wraps round both ends: with n = 4 and at = 0, one step back gives (-1 % 4 + 4) % 4 = 3. k runs
  // up to n to come back to the start; if that is the sole conflict left, it is already shown and
  // nothing moves.
  for (int k = 1; k <= n; ++k) {
    const int id = order[static_cast<std::size_t>(((at + (forward ? k : -k)) % n + n) % n)];
    if (session_->conflict(id).left > 0) {
      if (id != panel_->current() || k < n) show(id);
      return;
    }
  }
}

bool MergeResolution::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || event->type() != QEvent::Close || window_.is_shut_down() || closed_status_) return false;
  const int left = session_->conflicts_left();
  if (!session_->following() || left == 0) return false;
  platform::Question q;
  q.text = (left == 1 ? tr("1 conflict is left.") : tr("%1 conflicts are left.").arg(left)).toStdString() +
           " Close and leave the merge unresolved?";
  q.caption = platform::question_caption;
  q.answers = {"&Close", platform::cancel_answer};
  q.default_answer = 1;
  q.escape_answer = 1;
  q.question_mark = true;
  // Answer 0 is Close, and false lets the event go on to the window. With any other answer the
  // ignored event keeps the window open, and true keeps it from the window's own handler.
  if (platform::ask(q) == 0) return false;
  event->ignore();
  return true;
}
