#include "panes/overview.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "board/board_set.h"
#include "compare/set_comparison.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"

namespace {
constexpr int thumb_width = 36 * thumbnail_zoom;
constexpr int thumb_height = 24 * thumbnail_zoom;
constexpr int margin = 4;       // around each thumbnail
constexpr int frame_width = 2;  // of the current board's frame
constexpr int cached_thumbnails = 128;  // about 4 MB
constexpr int drop_bar_width = 3;
constexpr int scroll_edge = 24;  // a drag this near the top or bottom scrolls
constexpr int scroll_interval_ms = 40;
constexpr int scroll_step = 16;  // pixels a tick

// The filter's items, in the combo box's order; the bricks follow.
constexpr const char* filter_names[] = {"All boards", "Copies", "Empty boards", "Boards with bonus flags"};
constexpr int fixed_filters = 4;

bool board_set_file(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("zbd") || suffix == QLatin1String("bin") || suffix == QLatin1String("pdb");
}

// The local board set files among dropped URLs.
QStringList dropped_files(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && board_set_file(url.toLocalFile())) files << url.toLocalFile();
  return files;
}

// The grid of thumbnails and what the mouse and the keys do in it. A press
// selects as a list does; a press on a board and a move past the drag
// distance drags the chosen boards (the selection, which a press on an
// unselected board made that board alone) to the gap under the pointer,
// drawn as a bar, and the release moves them there as one step. The arrows,
// Page Up and Page Down, Home and End move the current board and the
// selection with it; with Shift they extend the selection; Ctrl+arrows move
// the chosen boards by one place. Every other key goes on to the overview
// window, which hands the editor's keys to the main window.
class OverviewView : public QListView {
 public:
  OverviewView(Document& doc, Overview* overview) : QListView(overview), doc_(doc), overview_(overview) {
    scroll_timer_.setInterval(scroll_interval_ms);
    QObject::connect(&scroll_timer_, &QTimer::timeout, this, [this] { edge_scroll(); });
  }
  int drop_gap() const { return dragging_ ? gap_ : -1; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    press_ = {};
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    BoardSelection& selection = doc_.board_selection();
    const int board = model()->board_of(index.row());
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return extend(board, true);
    if (mods == Qt::ShiftModifier) return extend(board, false);
    if (mods == Qt::ControlModifier) return selection.toggle(board);
    // A press on one of several selected boards may start a drag of them
    // all: the selection stays until the release shows it was a click.
    press_ = {board, at, selection.is_selected(board) && selection.count() > 1};
    if (press_.keep) selection.select(selection.indices(), board);
    else selection.select_one(board);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (press_.board < 0 || !(event->buttons() & Qt::LeftButton)) return QListView::mouseMoveEvent(event);
    last_ = event->position().toPoint();
    if (!dragging_) {
      // Reordering needs every board in sight: not while a filter is on.
      if (!model()->shows_all() || (last_ - press_.at).manhattanLength() < QApplication::startDragDistance()) return;
      dragging_ = true;
    }
    place_gap();
    if (near_edge()) {
      if (!scroll_timer_.isActive()) {
        edge_scroll();
        scroll_timer_.start();
      }
    } else {
      scroll_timer_.stop();
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const Press press = press_;
    press_ = {};
    if (dragging_) {
      const int gap = gap_;
      stop_drag();
      move_boards_to(doc_, gap);
      return;
    }
    if (press.keep) doc_.board_selection().select_one(press.board);
  }

  // A drag ends with the keyboard's focus (another window came to the
  // front): no release may come to drop it.
  void focusOutEvent(QFocusEvent* event) override {
    if (dragging_) {
      press_ = {};
      stop_drag();
    }
    QListView::focusOutEvent(event);
  }

  // The second press of a double click came as a press already.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (dragging_ && key == Qt::Key_Escape) {
      press_ = {};
      stop_drag();
      return event->accept();
    }
    if (key == Qt::Key_A && mods == Qt::ControlModifier) {
      select_all_shown();
      return event->accept();
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool moves = arrow || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
                       key == Qt::Key_End;
    if (!moves || (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)))
      return event->ignore();  // Alt+Left, Alt+Right: the window's Move Earlier and Later
    event->accept();
    if (mods == Qt::ControlModifier) {
      // Ctrl+Up and Ctrl+Left take the chosen boards one place earlier,
      // Ctrl+Down and Ctrl+Right one place later, in the grid as in the set.
      if (arrow && model()->shows_all())
        move_boards_by(doc_, key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1);
      return;
    }
    const int target = target_of(key);
    if (target < 0) return;
    if (mods & Qt::ShiftModifier) extend(target, false);
    else doc_.board_selection().select_one(target);
  }

  void paintEvent(QPaintEvent* event) override {
    QListView::paintEvent(event);
    if (!dragging_ || bar_.isNull()) return;
    QPainter painter(viewport());
    painter.fillRect(bar_, palette().color(QPalette::Highlight));
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (dropped_files(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (dropped_files(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
  }
  void dragLeaveEvent(QDragLeaveEvent* event) override { event->accept(); }
  void dropEvent(QDropEvent* event) override {
    const QStringList files = dropped_files(event->mimeData());
    if (files.isEmpty()) return event->ignore();
    event->acceptProposedAction();
    for (const QString& path : files) emit overview_->importRequested(path);
  }

 private:
  struct Press {
    int board = -1;  // the board pressed; -1 when no drag may start
    QPoint at;
    bool keep = false;  // the selection of several boards stays until the release
  };

  OverviewModel* model() const { return static_cast<OverviewModel*>(QListView::model()); }

  // Shift+click and Shift+arrows: the run from the anchor to `board`; while
  // a filter is on, only the boards it shows in that run.
  void extend(int board, bool add) {
    BoardSelection& selection = doc_.board_selection();
    if (model()->shows_all()) return selection.extend_to(board, add);
    const int anchor = selection.anchor() >= 0 ? selection.anchor() : std::max(doc_.board_index(), 0);
    std::vector<int> picked = add ? selection.indices() : std::vector<int>{};
    for (int b : model()->shown())
      if (b >= std::min(anchor, board) && b <= std::max(anchor, board)) picked.push_back(b);
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    selection.select(picked, board, anchor);
  }

  // With a filter on, the current board is kept among those shown (the
  // first of them if it was not), so that a command on one board never
  // reaches a board the user does not see; with none shown, nothing.
  void select_all_shown() {
    BoardSelection& selection = doc_.board_selection();
    if (model()->shows_all()) return selection.select_all();
    const std::vector<int> shown = model()->shown();
    if (shown.empty()) return;
    selection.select(shown, model()->current >= 0 ? doc_.board_index() : shown.front());
  }

  // The board a moving key goes to from the current board's row; -1 for none.
  int target_of(int key) {
    OverviewModel* m = model();
    const int rows = m->rowCount();
    if (rows == 0) return -1;
    const int from = m->current >= 0 ? m->current : 0;
    int to = from;
    switch (key) {
      case Qt::Key_Left: to = std::max(from - 1, 0); break;
      case Qt::Key_Right: to = std::min(from + 1, rows - 1); break;
      case Qt::Key_Home: to = 0; break;
      case Qt::Key_End: to = rows - 1; break;
      default: {
        // The view's own cursor, which knows the grid, starts from the
        // current board each time.
        const CursorAction action = key == Qt::Key_Up     ? MoveUp
                                    : key == Qt::Key_Down ? MoveDown
                                    : key == Qt::Key_PageUp ? MovePageUp
                                                            : MovePageDown;
        setCurrentIndex(m->index(from));
        const QModelIndex index = moveCursor(action, Qt::NoModifier);
        if (index.isValid()) to = index.row();
      }
    }
    return m->board_of(to);
  }

  // Where the pointer is in the grid: the gap before the nearest edge of a
  // thumbnail, and the bar that shows it.
  void place_gap() {
    const int n = model()->rowCount();
    if (n == 0) return;
    const QRect first = visualRect(model()->index(0));
    int per_row = 1;
    while (per_row < n && visualRect(model()->index(per_row)).y() == first.y()) ++per_row;
    const int step_x = per_row > 1 ? visualRect(model()->index(1)).x() - first.x() : first.width() + spacing();
    const int step_y = n > per_row ? visualRect(model()->index(per_row)).y() - first.y() : first.height() + spacing();
    const int line = std::clamp(static_cast<int>(std::floor(double(last_.y() - first.y()) / step_y)), 0, (n - 1) / per_row);
    const int column =
        std::clamp(static_cast<int>(std::floor(double(last_.x() - first.x()) / step_x + 0.5)), 0, per_row);
    const int gap = std::min(line * per_row + column, n);
    // At the end of a line the bar stands after its last thumbnail.
    const bool after = gap == n || (column == per_row && gap > 0);
    const QRect by = visualRect(model()->index(after ? gap - 1 : gap));
    const int x = after ? by.right() + (spacing() + 1) / 2 : by.left() - spacing() / 2 - 1;
    const QRect bar(x - drop_bar_width / 2, by.top(), drop_bar_width, by.height());
    if (gap == gap_ && bar == bar_) return;
    viewport()->update(bar_.adjusted(-1, -1, 1, 1));
    viewport()->update(bar.adjusted(-1, -1, 1, 1));
    gap_ = gap;
    bar_ = bar;
  }

  bool near_edge() const { return last_.y() < scroll_edge || last_.y() >= viewport()->height() - scroll_edge; }

  void edge_scroll() {
    if (!dragging_ || !near_edge()) return scroll_timer_.stop();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (last_.y() < scroll_edge ? -scroll_step : scroll_step));
    place_gap();
  }

  void stop_drag() {
    dragging_ = false;
    scroll_timer_.stop();
    gap_ = -1;
    viewport()->update(bar_.adjusted(-1, -1, 1, 1));
    bar_ = {};
  }

  Document& doc_;
  Overview* overview_;
  Press press_;
  bool dragging_ = false;
  QPoint last_;  // the pointer in the drag
  int gap_ = -1;
  QRect bar_;
  QTimer scroll_timer_;
};

void draw_mark(QPainter* painter, const QRect& at, const QColor& ground, const QString& sign) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(ground);
  painter->drawRoundedRect(at, 3, 3);
  painter->setPen(Qt::white);
  painter->drawText(at, Qt::AlignCenter, sign);
}

// A comparison's marks: a colour and a sign for each kind, readable
// without the colour.
struct CompareLook {
  QColor colour;
  const char* sign;
  const char* word;
};
CompareLook compare_look(SetComparison::Kind kind) {
  switch (kind) {
    case SetComparison::Kind::added: return {QColor(0, 140, 0), "+", "added"};
    case SetComparison::Kind::removed: return {QColor(210, 0, 0), "-", "removed"};
    case SetComparison::Kind::moved: return {QColor(0, 90, 220), "M", "moved"};
    case SetComparison::Kind::changed: return {QColor(175, 105, 0), "~", "changed"};
    default: return {QColor(), "", "same"};
  }
}

}  // namespace

QString bricks_caption(const Board& b) {
  const auto bricks = std::count_if(std::begin(b.rows), std::end(b.rows), [](std::uint8_t c) { return c != 0xFF; });
  return bricks == 1 ? QStringLiteral("1 brick") : QStringLiteral("%1 bricks").arg(bricks);
}

// --- The model

OverviewModel::OverviewModel(const Document& doc, const PackMarks& marks, QObject* parent)
    : QAbstractListModel(parent), doc_(doc), marks_(marks) {}

int OverviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  if (role == Qt::DisplayRole) return board_of(index.row());
  if (role == Qt::ToolTipRole) return marks_.describe(board_of(index.row()));
  return {};
}

int OverviewModel::board_of(int row) const {
  if (row < 0 || row >= rows_) return -1;
  return shows_all() ? row : shown_[static_cast<std::size_t>(row)];
}

int OverviewModel::row_of(int board) const {
  if (board < 0) return -1;
  if (shows_all()) return board < rows_ ? board : -1;
  const auto at = std::lower_bound(shown_.begin(), shown_.end(), board);
  return at != shown_.end() && *at == board ? static_cast<int>(at - shown_.begin()) : -1;
}

std::vector<int> OverviewModel::shown() const {
  if (!shows_all()) return shown_;
  std::vector<int> all(static_cast<std::size_t>(rows_));
  for (int i = 0; i < rows_; ++i) all[static_cast<std::size_t>(i)] = i;
  return all;
}

const Board* OverviewModel::board(int row) const { return doc_.board_at(board_of(row)); }

bool OverviewModel::finds(int board) const {
  const Board& b = doc_.boards()[static_cast<std::size_t>(board)];
  switch (filter_) {
    case OverviewFilter::all: return true;
    case OverviewFilter::copies: return marks_.copy_of(board) >= 0;
    case OverviewFilter::empty: return board_is_empty(b);
    case OverviewFilter::flags: return b.bonus_flags != 0;
    case OverviewFilter::brick: return board_uses_brick(b, slot_);
  }
  return true;
}

void OverviewModel::rebuild() {
  if (shows_all()) {
    if (doc_.count() != rows_ || !shown_.empty()) {
      beginResetModel();
      shown_.clear();
      rows_ = doc_.count();
      endResetModel();
    }
  } else {
    std::vector<int> now;
    for (int b = 0; b < doc_.count(); ++b)
      if (finds(b)) now.push_back(b);
    if (now != shown_ || rows_ != static_cast<int>(now.size())) {
      beginResetModel();
      shown_ = std::move(now);
      rows_ = static_cast<int>(shown_.size());
      endResetModel();
    }
  }
  current = row_of(doc_.board_index());
}

void OverviewModel::set_filter(OverviewFilter filter, int slot) {
  if (filter == filter_ && slot == slot_) return;
  beginResetModel();
  filter_ = filter;
  slot_ = slot;
  shown_.clear();
  rows_ = 0;
  endResetModel();
  rebuild();
}

// --- The thumbnails

OverviewDelegate::OverviewDelegate(const OverviewModel* model, const Document& doc, const PackMarks& marks,
                                   const BrickImages& images, QObject* parent)
    : QStyledItemDelegate(parent), thumbnails(cached_thumbnails), model_(model), doc_(doc), marks_(marks), images_(images) {}

QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {thumb_width + 2 * margin, thumb_height + 2 * margin + option.fontMetrics.height()};
}

void OverviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int board = model_->board_of(index.row());
  const Board* b = doc_.board_at(board);
  if (!b) return;
  QImage* image = thumbnails.object(board);
  if (!image) {
    image = new QImage(thumb_width, thumb_height, QImage::Format_RGB32);
    draw_board(*image, thumbnail_zoom, b, images_);
    thumbnails.insert(board, image);
  }
  const QRect r = option.rect;
  const bool selected = doc_.board_selection().is_selected(board);
  // A selected board stands on a tinted ground, around its thumbnail and
  // under its caption; the current board keeps its frame.
  if (selected) {
    QColor ground = option.palette.color(QPalette::Highlight);
    ground.setAlpha(110);
    painter->fillRect(r, ground);
  }
  const QPoint at(r.x() + margin, r.y() + margin);
  painter->drawImage(at, *image);
  const bool empty = board_is_empty(*b);
  if (board == doc_.board_index()) {
    painter->save();
    QPen pen(option.palette.color(QPalette::Highlight), frame_width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(at.x() - 1.0, at.y() - 1.0, thumb_width + 2.0, thumb_height + 2.0));
    painter->restore();
  } else {
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(QRect(at.x() - 1, at.y() - 1, thumb_width + 1, thumb_height + 1));
  }
  painter->save();
  // An empty board: a dashed frame inside the white thumbnail.
  if (empty) {
    QPen dashed(option.palette.color(QPalette::Mid), 1, Qt::DashLine);
    painter->setPen(dashed);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(at.x() + 4, at.y() + 4, thumb_width - 9, thumb_height - 9));
  }
  // The marks, in the thumbnail's top right corner: B for bonus flags, C
  // for a copy of an earlier board.
  QFont small = option.font;
  small.setBold(true);
  small.setPixelSize(10);
  painter->setFont(small);
  QRect mark(at.x() + thumb_width - 15, at.y() + 2, 13, 13);
  if (b->bonus_flags) {
    draw_mark(painter, mark, QColor(200, 120, 0), QStringLiteral("B"));
    mark.translate(-15, 0);
  }
  if (marks_.copy_of(board) >= 0) draw_mark(painter, mark, QColor(120, 40, 160), QStringLiteral("C"));
  if (const SetComparison* cmp = marks_.comparison) {
    // The board's own kind: a frame in its colour and its sign in the top
    // left corner.
    if (const SetComparison::Kind kind = cmp->mark(board).kind; kind != SetComparison::Kind::same) {
      const CompareLook look = compare_look(kind);
      painter->setPen(QPen(look.colour, 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(QRectF(at.x() - 3.0, at.y() - 3.0, thumb_width + 6.0, thumb_height + 6.0));
      draw_mark(painter, QRect(at.x() + 2, at.y() + 2, 13, 13), look.colour, QString::fromLatin1(look.sign));
    }
    // The other set's boards that would stand in the gap before it (after
    // it, for the last board): a bar there, and their sign and number.
    const auto& missing = cmp->missing();
    const auto gap = [&](int before) {
      const auto from = std::lower_bound(missing.begin(), missing.end(), before,
                                         [](const SetComparison::Missing& x, int b) { return x.before < b; });
      const auto to = std::upper_bound(from, missing.end(), before,
                                       [](int b, const SetComparison::Missing& x) { return b < x.before; });
      return std::pair(from, to);
    };
    for (const bool after : {false, true}) {
      if (after && board != doc_.count() - 1) break;
      const auto [from, to] = gap(after ? board + 1 : board);
      if (from == to) continue;
      const CompareLook look = compare_look(from->kind);
      const int x = after ? r.right() - 2 : r.left();
      painter->fillRect(QRect(x, r.top(), 3, thumb_height + 2 * margin), look.colour);
      const QString sign = QString::fromLatin1(look.sign) + QString::number(to - from);
      const int w = painter->fontMetrics().horizontalAdvance(sign) + 4;
      draw_mark(painter, QRect(after ? x - w : x, at.y() + thumb_height - 15, w, 13), look.colour, sign);
    }
  }
  painter->restore();
  // The board's number as the status bar counts, and how many of its cells
  // hold a brick, as zelm-tool stats counts them.
  const QRect label(at.x(), at.y() + thumb_height + 1, thumb_width, option.fontMetrics.height());
  painter->setPen(option.palette.color(QPalette::Text));
  painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, QString::number(board));
  painter->setPen(option.palette.color(QPalette::PlaceholderText));
  painter->drawText(label, Qt::AlignRight | Qt::AlignTop, empty ? QStringLiteral("empty") : bricks_caption(*b));
}

// --- The window

Overview::Overview(Document& doc, const BrickImages& images, QWidget* owner)
    : QWidget(owner, Qt::Window), marks(doc), doc_(doc) {
  setObjectName(QStringLiteral("overview"));
  setWindowTitle(QString::fromLatin1(overview_caption));
  setAttribute(Qt::WA_DeleteOnClose);
  model = new OverviewModel(doc_, marks, this);
  delegate = new OverviewDelegate(model, doc_, marks, images, this);
  view = new OverviewView(doc_, this);
  // A wrapping list of same-sized items lays out 65535 boards faster than
  // icon mode, and looks the same: a grid that follows the window's width.
  view->setViewMode(QListView::ListMode);
  view->setMovement(QListView::Static);
  view->setFlow(QListView::LeftToRight);
  view->setWrapping(true);
  view->setResizeMode(QListView::Adjust);
  view->setUniformItemSizes(true);
  view->setLayoutMode(QListView::SinglePass);
  // The selection is the document's; the view draws it.
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSpacing(2);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setItemDelegate(delegate);
  view->setModel(model);
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);

  filter = new QComboBox(this);
  filter->setObjectName(QStringLiteral("overview_filter"));
  filter->setFocusPolicy(Qt::ClickFocus);
  for (const char* name : filter_names) filter->addItem(QString::fromLatin1(name));
  for (int slot = 1; slot <= image_slots; ++slot) {
    const QImage& brick = images.image(slot, 0);
    filter->addItem(brick.isNull() ? QIcon() : QIcon(QPixmap::fromImage(brick)), QStringLiteral("Using brick %1").arg(slot));
  }
  filter->setToolTip(QStringLiteral("Show only some boards: Ctrl+A then selects those shown"));
  connect(filter, &QComboBox::activated, this, &Overview::filter_chosen);

  legend = new QLabel(this);
  legend->setObjectName(QStringLiteral("overview_legend"));
  legend->setTextFormat(Qt::RichText);
  legend->setWordWrap(true);
  legend->hide();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(filter);
  column->addWidget(legend);
  column->addWidget(view);
  selection_line = new QLabel(this);
  selection_line->setObjectName(QStringLiteral("overview_selection"));
  selection_line->setContentsMargins(4, 0, 4, 2);
  column->addWidget(selection_line);
  resize(6 * (thumb_width + 2 * margin + 4) + 24, 480);
  // A painted cell redraws its board's thumbnail; any other change of the
  // set lays the list out again; another current board or selection only
  // repaints.
  connect(&doc_, &Document::cellChanged, this, &Overview::board_changed);
  for (auto signal : {&Document::boardInserted, &Document::boardRemoved, &Document::boardChanged})
    connect(&doc_, signal, this, &Overview::follow);
  connect(&doc_, &Document::boardMoved, this, &Overview::follow);
  connect(&doc_, &Document::setReplaced, this, &Overview::follow);
  connect(&doc_, &Document::boardsChanged, this, &Overview::follow);
  connect(&doc_, &Document::currentChanged, this, &Overview::follow_current);
  connect(&doc_.board_selection(), &BoardSelection::changed, view->viewport(), qOverload<>(&QWidget::update));
  connect(&doc_.board_selection(), &BoardSelection::changed, this, &Overview::count_selection);
  count_selection();
  model->rebuild();
  view->setFocus();
}

int Overview::drop_gap() const { return static_cast<const OverviewView*>(view)->drop_gap(); }

void Overview::follow() {
  marks.forget();
  delegate->thumbnails.clear();
  model->rebuild();
  follow_current();
}

void Overview::count_selection() {
  const int n = doc_.board_selection().count();
  // The line keeps its height when empty, so that the grid does not jump.
  selection_line->setText(n > 1 ? QStringLiteral("%1 boards selected").arg(n) : QStringLiteral(" "));
}

void Overview::follow_current() {
  model->current = model->row_of(doc_.board_index());
  view->viewport()->update();
  if (model->current >= 0) view->scrollTo(model->index(model->current), QAbstractItemView::EnsureVisible);
}

void Overview::board_changed(int index) {
  marks.forget();
  delegate->thumbnails.remove(index);
  if (!model->shows_all()) {
    model->rebuild();
    return follow_current();
  }
  view->update(model->index(index));
}

void Overview::set_comparison(const SetComparison* comparison, const QString& other_name) {
  disconnect(compare_marks_);
  disconnect(compare_board_);
  marks.comparison = comparison;
  marks.compared_name = other_name;
  compare_place_.clear();
  if (comparison) {
    compare_marks_ = connect(comparison, &SetComparison::marksChanged, this, [this] {
      update_legend();
      view->viewport()->update();
    });
    // A painted board's mark: its thumbnail, and the counts.
    compare_board_ = connect(comparison, &SetComparison::boardMarkChanged, this, [this](int board) {
      update_legend();
      view->update(model->index(model->row_of(board)));
    });
  }
  update_legend();
  legend->setVisible(comparison != nullptr);
  view->viewport()->update();
}

void Overview::update_legend() {
  const SetComparison* cmp = marks.comparison;
  if (!cmp) return legend->clear();
  QString text = QStringLiteral("Compared with %1: ").arg(marks.compared_name.toHtmlEscaped());
  for (const SetComparison::Kind kind : {SetComparison::Kind::added, SetComparison::Kind::removed,
                                         SetComparison::Kind::moved, SetComparison::Kind::changed}) {
    const CompareLook look = compare_look(kind);
    text += QStringLiteral("<span style=\"background-color:%1; color:white\"><b>&nbsp;%2&nbsp;</b></span> %3 %4&nbsp;&nbsp; ")
                .arg(look.colour.name(), QString::fromLatin1(look.sign))
                .arg(cmp->count(kind))
                .arg(QString::fromLatin1(look.word));
  }
  const QString keys = QStringLiteral("F8 next change, Shift+F8 previous, F9 the other version");
  legend->setText(text + QStringLiteral("<br>") +
                  (compare_place_.isEmpty() ? keys : compare_place_.toHtmlEscaped() + QStringLiteral(" &mdash; ") + keys));
}

void Overview::set_compare_place(const QString& text) {
  if (text == compare_place_) return;
  compare_place_ = text;
  update_legend();
}

void Overview::filter_chosen(int item) {
  if (item < fixed_filters)
    model->set_filter(static_cast<OverviewFilter>(item));
  else
    model->set_filter(OverviewFilter::brick, item - fixed_filters + 1);
  // The current board stays in sight: when the filter hides it, the first
  // board found becomes current, alone selected.
  if (model->current < 0 && model->rowCount() > 0) doc_.board_selection().select_one(model->board_of(0));
  follow_current();
  view->setFocus();
}

void Overview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F4) {
    close();
    return;
  }
  // The main window's keys that the view leaves alone (undo, redo, the
  // clipboard, F1 to F3...) work here too: the window says whether it took it.
  bool taken = false;
  emit windowKey(event->key(), event->modifiers(), &taken);
  if (taken) return;
  QWidget::keyPressEvent(event);
}
