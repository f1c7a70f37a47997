/*
 * Lists a merge's conflicts beside three drawings of the picked board, one per side, and turns
 * clicks into choices. A click on a cell goes straight to the session, while a picked row and the
 * buttons only emit signals, so that their receiver decides what follows. The panel itself keeps
 * little more than the current conflict: refresh() reads the rest from the session again and hands
 * each view its board and marks. It has to run after a change in the session for the panel to show
 * it.
 */
#include "window/merge_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cstring>

#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"

namespace {

using Kind = MergeConflict::Kind;
using Side = MergeSession::Side;

constexpr int cell_w = 4 * MergeSideView::zoom, cell_h = 2 * MergeSideView::zoom;
constexpr int grid_w = board_columns * cell_w, grid_h = board_rows * cell_h;

// The first item alone decides, so a conflict must have at least one item.
bool is_deletion(const MergeSession::Conflict& c) {
  const Kind k = c.items.front().kind;
  return k == Kind::deleted_ours || k == Kind::deleted_theirs;
}

}  // namespace

// --- One side

MergeSideView::MergeSideView(const BrickImages& bricks, QWidget* parent)
    : QWidget(parent), bricks_(bricks), image_(make_board_image(zoom)) {
  // Two pixels more than the board each way, for a one-pixel frame; every conversion between
  // points and cells below allows for that offset of 1.
  setFixedSize(grid_w + 2, grid_h + 2);
  setCursor(Qt::PointingHandCursor);
}

// Cells are numbered down each column: if board_rows were 25, column 2, row 3 would be 2 * 25 + 3
// = 53. The frame and anything beyond the board give -1; the test comes before the division, which
// would round a small negative up to cell 0.
int MergeSideView::cell_at(QPoint p) {
  const int x = p.x() - 1, y = p.y() - 1;
  if (x < 0 || y < 0 || x >= grid_w || y >= grid_h) return -1;
  return x / cell_w * board_rows + y / cell_h;
}

// The inverse of cell_at(), frame offset included; `cell` must be a valid index.
QRect MergeSideView::cell_rect(int cell) {
  return {1 + cell / board_rows * cell_w, 1 + cell % board_rows * cell_h, cell_w, cell_h};
}

// A null block means the side has no board: the old image stays in memory, but paintEvent() shows
// a text in its place. The block is only read during the call.
void MergeSideView::show_board(const BoardBlock* block, std::vector<Mark> marks) {
  none_ = !block;
  marks_ = std::move(marks);
  if (block && !image_.isNull()) {
    Board b;
    // The copy gives drawing a properly aligned Board; the block must hold at least that many
    // bytes.
    std::memcpy(&b, block->data(), sizeof b);
    draw_board(image_, zoom, &b, bricks_);
  }
  update();
}

void MergeSideView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without the -1
  // the right and bottom edges would fall outside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (none_) {
    p.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, tr("None\n(deleted on this side)"));
    return;
  }
  p.drawImage(1, 1, image_);
  for (const Mark& m : marks_) {
    // Two outlines, dark inside light, so that a mark shows on any brick.
    const QRect r = cell_rect(m.cell);
    p.setPen(QPen(m.open ? QColor(220, 0, 0) : QColor(0, 160, 0), 2));
    // Moved in by 1, the two-pixel pen just fills the cell's edge: for a cell 16 wide at x = 1 the
    // stroke covers 1 to 17 and leaves the neighbours alone.
    p.drawRect(r.adjusted(1, 1, -1, -1));
  }
}

void MergeSideView::mousePressEvent(QMouseEvent* event) {
  if (none_ || event->button() != Qt::LeftButton) return;
  const int cell = cell_at(event->position().toPoint());
  if (cell >= 0) emit cellClicked(cell);
}

// --- The panel

MergePanel::MergePanel(MergeSession& session, const BrickImages& bricks, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName("merge_panel");
  auto* grid = new QGridLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("merge_conflicts");
  list_->setMinimumWidth(300);
  list_->setWordWrap(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->addWidget(list_, 0, 0, 3, 1);
  // What is left, as the status bar says it: the main window may be too
  // narrow to show it whole.
  left_ = new QLabel(this);
  left_->setObjectName("merge_left");
  grid->addWidget(left_, 3, 0);
  about_ = new QLabel(this);
  about_->setObjectName("merge_about");
  about_->setWordWrap(true);
  grid->addWidget(about_, 0, 1, 1, 3);
  // In the order of Side's values: the index is cast to Side for clicks here and for the boards in
  // refresh().
  const char* names[] = {"Base", "Ours", "Theirs"};
  for (int s = 0; s < 3; ++s) {
    auto* label = new QLabel(tr(names[s]), this);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 1, 1 + s);
    views_[s] = new MergeSideView(bricks, this);
    views_[s]->setObjectName(QString::fromLatin1(names[s]).toLower());
    grid->addWidget(views_[s], 2, 1 + s);
    // The conflict is looked up at the time of the click, the side is fixed per view.
    connect(views_[s], &MergeSideView::cellClicked, this, [this, s](int cell) {
      if (current_ >= 0) session_.take_cell(current_, cell, static_cast<Side>(s));
    });
  }
  take_ours_ = new QPushButton(tr("Take Ours (F5)"), this);
  take_theirs_ = new QPushButton(tr("Take Theirs (F6)"), this);
  next_ = new QPushButton(tr("Next Conflict (F8)"), this);
  // The keyboard stays with the main window and its board.
  for (QPushButton* b : {take_ours_, take_theirs_, next_}) b->setFocusPolicy(Qt::NoFocus);
  list_->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(take_ours_, 3, 2);
  grid->addWidget(take_theirs_, 3, 3);
  grid->addWidget(next_, 3, 1);
  connect(take_ours_, &QPushButton::clicked, this, [this] { emit takeRequested(Side::ours); });
  connect(take_theirs_, &QPushButton::clicked, this, [this] { emit takeRequested(Side::theirs); });
  connect(next_, &QPushButton::clicked, this, &MergePanel::nextRequested);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // refresh() changes the current row too; without this test that would count as the user's
    // pick. Row -1 means no row.
    if (filling_ || row < 0) return;
    emit conflictPicked(session_.in_order()[static_cast<std::size_t>(row)]);
  });
  refresh();
}

// Gives, for example, "Board 12: 3 conflicts left"; a negative board number means that the board
// is left out, and its place is named instead.
QString MergePanel::row_text(int id) const {
  const MergeSession::Conflict& c = session_.conflict(id);
  const QString where = c.board >= 0 ? tr("Board %1").arg(c.board) : tr("Left out, before board %1").arg(c.place);
  QString what;
  if (is_deletion(c))
    what = c.items.front().kind == Kind::deleted_ours ? tr("deleted in ours, changed in theirs")
                                                      : tr("changed in ours, deleted in theirs");
  else
    what = c.left == 1 ? tr("1 conflict left") : tr("%1 conflicts left").arg(c.left);
  // Last, so that it replaces the text of a settled deletion as well as "0 conflicts left".
  if (c.left == 0) what = tr("resolved");
  return where + ": " + what;
}

void MergePanel::set_status(const QString& text) { left_->setText(text); }

// A negative id shows no conflict. The row is selected without conflictPicked being emitted, so a
// receiver of that signal can call this without a loop.
void MergePanel::show_conflict(int id) {
  current_ = id;
  refresh();
}

void MergePanel::refresh() {
  filling_ = true;
  const std::vector<int>& order = session_.in_order();
  // Rows are made anew only when their number changes; otherwise the loop below rewrites each one,
  // which also covers a changed order.
  if (list_->count() != static_cast<int>(order.size())) {
    list_->clear();
    for (std::size_t k = 0; k < order.size(); ++k) list_->addItem(QString());
  }
  int row_of_current = -1;
  for (std::size_t k = 0; k < order.size(); ++k) {
    QListWidgetItem* item = list_->item(static_cast<int>(k));
    item->setText(row_text(order[k]));
    // Resolved rows are greyed, open ones keep the ordinary text.
    item->setForeground(session_.conflict(order[k]).left == 0 ? palette().color(QPalette::Disabled, QPalette::Text)
                                                                : palette().color(QPalette::Text));
    if (order[k] == current_) row_of_current = static_cast<int>(k);
  }
  // Row -1 deselects when the current conflict isn't in the list. This must come before filling_
  // is cleared, as it can signal a row change.
  list_->setCurrentRow(row_of_current);
  filling_ = false;

  // current_ is kept while the session isn't following, so the same conflict shows again if it
  // resumes. A resolved conflict leaves both take buttons enabled; Next needs an open one.
  const bool any = current_ >= 0 && session_.following();
  take_ours_->setEnabled(any);
  take_theirs_->setEnabled(any);
  next_->setEnabled(session_.following() && session_.conflicts_left() > 0);
  // Back to the plain labels first, since a deletion shown earlier may have changed them.
  take_ours_->setText(tr("Take Ours (F5)"));
  take_theirs_->setText(tr("Take Theirs (F6)"));
  if (!session_.following()) {
    about_->setText(tr("Another board set was put in place of the merge: the merge stays unresolved."));
  } else if (!any) {
    about_->setText(session_.conflict_count() == 0 ? tr("The sets merged without conflicts.")
                                                    : tr("Pick a conflict in the list, or press F8."));
  } else {
    const MergeSession::Conflict& c = session_.conflict(current_);
    if (is_deletion(c)) {
      const bool ours_deleted = c.items.front().kind == Kind::deleted_ours;
      take_ours_->setText(ours_deleted ? tr("Leave Out, as Ours (F5)") : tr("Keep, as Ours (F5)"));
      take_theirs_->setText(ours_deleted ? tr("Keep, as Theirs (F6)") : tr("Leave Out, as Theirs (F6)"));
      about_->setText(ours_deleted ? tr("Deleted in ours and changed in theirs: keep the board or leave it out.")
                                   : tr("Changed in ours and deleted in theirs: keep the board or leave it out."));
    } else {
      QString text = tr("Outlined cells differ on both sides (red: open). Click a cell of a side to take it "
                        "from there, take a whole side, or paint the board.");
      // The header bytes have no cell to outline: their three values are
      // named (the flags are set with Board > Flags...).
      for (std::size_t k = 0; k < c.items.size(); ++k) {
        const MergeConflict& m = c.items[k];
        if (m.kind != Kind::flags && m.kind != Kind::reserved) continue;
        // Two upper-case hex digits at least: 10 becomes 0A.
        const auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
        text += "\n" + (m.kind == Kind::flags ? tr("Bonus flags") : tr("Reserved byte")) +
                tr(": base %1, ours %2, theirs %3 (%4)")
                    .arg(hex(m.base), hex(m.ours), hex(m.theirs),
                         session_.resolved(current_, static_cast<int>(k)) ? tr("resolved") : tr("open"));
      }
      about_->setText(text);
    }
  }
  for (int s = 0; s < 3; ++s) {
    if (!any) {
      views_[s]->show_board(nullptr, {});
      continue;
    }
    const MergeSession::Conflict& c = session_.conflict(current_);
    std::vector<MergeSideView::Mark> marks;
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      // `k` counts all items, not just cells, because resolved() is asked by an item's place in
      // the conflict.
      const MergeConflict& m = c.items[k];
      if (m.kind == Kind::cell)
        marks.push_back({m.col * board_rows + m.row, !session_.resolved(current_, static_cast<int>(k))});
    }
    // All three sides get the same marks, numbered as cell_at() numbers cells; a null version
    // shows as deleted.
    views_[s]->show_board(session_.version(current_, static_cast<Side>(s)), std::move(marks));
  }
}
