#include "panes/overview.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "board/board_set.h"
#include "drawing/board_drawing.h"
#include "document/board_document.h"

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
  OverviewView(Document& doc, QWidget* parent) : QListView(parent), doc_(doc) {}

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
    if (to.isValid()) doc_.go_to(to.row());
  }

 private:
  Document& doc_;
};
}  // namespace

QString bricks_caption(const Board& b) {
  const auto bricks = std::count_if(std::begin(b.rows), std::end(b.rows), [](std::uint8_t c) { return c != 0xFF; });
  return bricks == 1 ? QStringLiteral("1 brick") : QStringLiteral("%1 bricks").arg(bricks);
}

OverviewModel::OverviewModel(const Document& doc, QObject* parent) : QAbstractListModel(parent), doc_(doc) {}

int OverviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid()) return index.row();
  return {};
}

const Board* OverviewModel::board(int row) const { return row < rows_ ? doc_.board_at(row) : nullptr; }

void OverviewModel::rebuild() {
  current = doc_.board_index();
  if (doc_.count() != rows_) {
    beginResetModel();
    rows_ = doc_.count();
    endResetModel();
  }
}

OverviewDelegate::OverviewDelegate(const OverviewModel* model, const BrickImages& images, QObject* parent)
    : QStyledItemDelegate(parent), thumbnails(cached_thumbnails), model_(model), images_(images) {}

QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {thumb_width + 2 * margin, thumb_height + 2 * margin + option.fontMetrics.height()};
}

void OverviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  const Board* b = model_->board(row);
  if (!b) return;
  QImage* image = thumbnails.object(row);
  if (!image) {
    image = new QImage(thumb_width, thumb_height, QImage::Format_RGB32);
    draw_board(*image, thumbnail_zoom, b, images_);
    thumbnails.insert(row, image);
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

Overview::Overview(Document& doc, const BrickImages& images, QWidget* owner) : QWidget(owner, Qt::Window), doc_(doc) {
  setObjectName(QStringLiteral("overview"));
  setWindowTitle(QString::fromLatin1(overview_caption));
  setAttribute(Qt::WA_DeleteOnClose);
  model = new OverviewModel(doc_, this);
  delegate = new OverviewDelegate(model, images, this);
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
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSpacing(2);
  view->setItemDelegate(delegate);
  view->setModel(model);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view);
  resize(6 * (thumb_width + 2 * margin + 4) + 24, 480);
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) { doc_.go_to(index.row()); });
  // A painted cell redraws its board's thumbnail; any other change of the
  // set or of the current board lays the list out again.
  connect(&doc_, &Document::cellChanged, this, &Overview::board_changed);
  for (auto signal : {&Document::boardInserted, &Document::boardRemoved, &Document::currentChanged,
                      &Document::boardChanged})
    connect(&doc_, signal, this, &Overview::follow);
  connect(&doc_, &Document::boardMoved, this, &Overview::follow);
  connect(&doc_, &Document::setReplaced, this, &Overview::follow);
  connect(&doc_, &Document::boardsChanged, this, &Overview::follow);
  model->rebuild();
}

void Overview::follow() {
  delegate->thumbnails.clear();
  model->rebuild();
  view->viewport()->update();
  if (model->current >= 0) view->scrollTo(model->index(model->current), QAbstractItemView::EnsureVisible);
}

void Overview::board_changed(int index) {
  delegate->thumbnails.remove(index);
  view->update(model->index(index));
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

