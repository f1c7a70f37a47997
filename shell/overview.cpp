#include "shell/overview.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "board/board_set.h"
#include "panes/board_drawing.h"
#include "shell/commands.h"

QPointer<Overview> overview_window;

namespace {
constexpr int thumb_width = 36 * thumbnail_zoom;
constexpr int thumb_height = 24 * thumbnail_zoom;
constexpr int margin = 4;       // around each thumbnail
constexpr int frame_width = 2;  // of the current board's frame
constexpr int cached_thumbnails = 128;  // about 4 MB

// The grid of thumbnails. Up and Down move the current board by a row of
// the grid, Page Up and Page Down by a page, as the view lays them out; every
// other key goes on to the overview window, which turns Left, Right, Home,
// End and the editor's keys into the main window's commands.
class OverviewView : public QListView {
 public:
  using QListView::QListView;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    CursorAction action;
    switch (event->key()) {
      case Qt::Key_Up:
        action = MoveUp;
        break;
      case Qt::Key_Down:
        action = MoveDown;
        break;
      case Qt::Key_PageUp:
        action = MovePageUp;
        break;
      case Qt::Key_PageDown:
        action = MovePageDown;
        break;
      default:
        event->ignore();
        return;
    }
    event->accept();
    const auto* m = static_cast<const OverviewModel*>(model());
    if (m->current < 0) return;
    // The view's own cursor starts from the current board each time.
    setCurrentIndex(m->index(m->current));
    const QModelIndex to = moveCursor(action, event->modifiers());
    if (to.isValid()) go_to_board(to.row());
  }
};
}  // namespace

QString bricks_caption(const Board& b) {
  const auto bricks = std::count_if(std::begin(b.rows), std::end(b.rows), [](std::uint8_t c) { return c != 0xFF; });
  return bricks == 1 ? QStringLiteral("1 brick") : QStringLiteral("%1 bricks").arg(bricks);
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(boards_.size());
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid()) return index.row();
  return {};
}

const Board* OverviewModel::board(int row) const {
  return row >= 0 && row < static_cast<int>(boards_.size()) ? boards_[static_cast<std::size_t>(row)] : nullptr;
}

void OverviewModel::rebuild() {
  std::vector<Board*> now;
  now.reserve(boards_.size());
  current = -1;
  for (Board* b = first_board(); b; b = b->next) {
    if (b == current_board) current = static_cast<int>(now.size());
    now.push_back(b);
  }
  if (now.size() != boards_.size()) {
    beginResetModel();
    boards_ = std::move(now);
    endResetModel();
  } else {
    boards_ = std::move(now);
  }
}

OverviewDelegate::OverviewDelegate(const OverviewModel* model, QObject* parent)
    : QStyledItemDelegate(parent), thumbnails(cached_thumbnails), model_(model) {}

QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {thumb_width + 2 * margin, thumb_height + 2 * margin + option.fontMetrics.height()};
}

void OverviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  const Board* b = model_->board(row);
  if (!b) return;
  QImage* image = thumbnails.object(b);
  if (!image) {
    image = new QImage(thumb_width, thumb_height, QImage::Format_RGB32);
    draw_board(*image, thumbnail_zoom, b);
    thumbnails.insert(b, image);
  }
  const QRect r = option.rect;
  const QPoint at(r.x() + margin, r.y() + margin);
  painter->drawImage(at, *image);
  if (row == model_->current) {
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
  // The board's number as the status bar counts, and how many of its cells
  // hold a brick, as zelm-tool stats counts them.
  const QRect label(at.x(), at.y() + thumb_height + 1, thumb_width, option.fontMetrics.height());
  painter->setPen(option.palette.color(QPalette::Text));
  painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, QString::number(row));
  painter->setPen(option.palette.color(QPalette::PlaceholderText));
  painter->drawText(label, Qt::AlignRight | Qt::AlignTop, bricks_caption(*b));
}

Overview::Overview(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("overview"));
  setWindowTitle(QString::fromLatin1(overview_caption));
  setAttribute(Qt::WA_DeleteOnClose);
  model = new OverviewModel(this);
  delegate = new OverviewDelegate(model, this);
  view = new OverviewView(this);
  // A wrapping list of same-sized items lays out 65535 boards faster than
  // icon mode, and looks the same: a grid that follows the window's width.
  view->setViewMode(QListView::ListMode);
  view->setMovement(QListView::Static);
  view->setFlow(QListView::LeftToRight);
  view->setWrapping(true);
  view->setResizeMode(QListView::Adjust);
  view->setUniformItemSizes(true);
  view->setLayoutMode(QListView::SinglePass);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSpacing(2);
  view->setItemDelegate(delegate);
  view->setModel(model);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view);
  resize(6 * (thumb_width + 2 * margin + 4) + 24, 480);
  connect(view, &QListView::clicked, this, [](const QModelIndex& index) { go_to_board(index.row()); });
  model->rebuild();
}

void Overview::follow() {
  delegate->thumbnails.clear();
  model->rebuild();
  view->viewport()->update();
  if (model->current >= 0) view->scrollTo(model->index(model->current), QAbstractItemView::EnsureVisible);
}

void Overview::current_changed() {
  if (model->current < 0) return;
  delegate->thumbnails.remove(model->board(model->current));
  view->update(model->index(model->current));
}

void Overview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F4) {
    close();
    return;
  }
  // The main window's keys that the view leaves alone (undo, redo, the
  // clipboard, F1 to F3...) work here too.
  std::optional<int> id = added_command_for_key(event->key(), event->modifiers());
  if (!id && !(event->modifiers() & Qt::AltModifier)) id = command_for_key(event->key());
  if (id) {
    dispatch(*id);
    return;
  }
  QWidget::keyPressEvent(event);
}

void open_overview(QWidget* owner) {
  if (!overview_window) overview_window = new Overview(owner);
  overview_window->show();
  overview_window->follow();
  overview_window->raise();
  overview_window->activateWindow();
}

void close_overview() {
  if (overview_window) overview_window->close();
}

void overview_follow() {
  if (overview_window) overview_window->follow();
}

void overview_board_changed() {
  if (overview_window) overview_window->current_changed();
}
