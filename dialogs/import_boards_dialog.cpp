/*
 * Lets the user pick boards out of a file's blocks, shown as a grid of thumbnails, and gives back
 * their row numbers. The model hands out rows and refers to the caller's blocks without copying
 * them; the delegate turns a row's block into a picture when it is painted and keeps it in a
 * bounded cache. The dialog ties both to a list view, whose selection model is the one record of
 * what is picked: it decides whether Import is enabled, and it is read again once the dialog has
 * been accepted.
 */
#include "dialogs/import_boards_dialog.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "board/board_set.h"
#include "drawing/board_drawing.h"
#include "files/board_block.h"
#include "panes/overview.h"

namespace {
constexpr int thumb_width = 36 * thumbnail_zoom;
constexpr int thumb_height = 24 * thumbnail_zoom;
constexpr int margin = 4;               // around each thumbnail
constexpr int cached_thumbnails = 128;  // about 4 MB, as the overview keeps
constexpr int columns_shown = 5;
constexpr int rows_shown = 3;
}  // namespace

QString import_boards_summary(int boards, const QString& file_name) {
  // One arg() call for both: a name holding "%1" stays as it is.
  return boards == 1 ? QStringLiteral("1 board in %1").arg(file_name)
                     : QStringLiteral("%1 boards in %2").arg(QString::number(boards), file_name);
}

ImportBoardsModel::ImportBoardsModel(const BoardBlocks& boards, QObject* parent)
    : QAbstractListModel(parent), boards_(boards) {}

// The rows hang under the root, which is the invalid index; a row itself has no children, so a
// valid parent gives 0.
int ImportBoardsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(boards_.size());
}

QVariant ImportBoardsModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid()) return index.row();
  return {};
}

ImportBoardsDelegate::ImportBoardsDelegate(const ImportBoardsModel* model, const BrickImages& images, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), images_(images), thumbnails_(cached_thumbnails) {}

QSize ImportBoardsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The result does not depend on the row, which the view's uniform item sizes rely on. The height
  // is margin, picture, margin and one line of text.
  return {thumb_width + 2 * margin, thumb_height + 2 * margin + option.fontMetrics.height()};
}

void ImportBoardsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  // block() does not check its row, so one outside the file has to stop here.
  if (row < 0 || row >= model_->rowCount()) return;
  QImage* image = thumbnails_.object(row);
  if (!image) {
    Board b{};
    fill_board_from_block(b, model_->block(row));
    image = new QImage(thumb_width, thumb_height, QImage::Format_RGB32);
    draw_board(*image, thumbnail_zoom, &b, images_);
    // The cache owns the image from here on and may delete older ones to make room. The image goes
    // in at the default cost of 1 against a limit of 128, so the limit counts pictures and this
    // one stays valid for the drawing below.
    thumbnails_.insert(row, image);
  }
  const QRect r = option.rect;
  const bool picked = option.state & QStyle::State_Selected;
  if (picked) painter->fillRect(r, option.palette.color(QPalette::Highlight));
  const QPoint at(r.x() + margin, r.y() + margin);
  painter->drawImage(at, *image);
  painter->setPen(option.palette.color(picked ? QPalette::HighlightedText : QPalette::Mid));
  // A one-pixel pen covers one pixel more than the rectangle's width and height, so a frame lying
  // one pixel outside the picture on each side takes thumb_width + 1, not + 2.
  painter->drawRect(QRect(at.x() - 1, at.y() - 1, thumb_width + 1, thumb_height + 1));
  // The board's index in the file, counted as the status bar counts.
  const QRect label(at.x(), at.y() + thumb_height + 1, thumb_width, option.fontMetrics.height());
  painter->setPen(option.palette.color(picked ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, QString::number(row));
}

ImportBoardsDialog::ImportBoardsDialog(const BoardBlocks& boards, const QString& file_name, const BrickImages& images,
                                       QWidget* owner)
    : QDialog(owner) {
  setObjectName(QStringLiteral("import_boards"));
  setWindowTitle(QString::fromLatin1(import_boards_caption));
  auto* layout = new QVBoxLayout(this);
  summary = new QLabel(import_boards_summary(static_cast<int>(boards.size()), file_name), this);
  layout->addWidget(summary);

  model_ = new ImportBoardsModel(boards, this);
  list = new QListView(this);
  // As in the overview: a wrapping list of same-sized items lays out 65535
  // boards at once, where icon mode would measure each one.
  list->setViewMode(QListView::ListMode);
  list->setMovement(QListView::Static);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  list->setLayoutMode(QListView::SinglePass);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSpacing(2);
  list->setItemDelegate(new ImportBoardsDelegate(model_, images, this));
  // setModel() gives the view its selection model, so the connection to selectionChanged below has
  // to come after it.
  list->setModel(model_);
  // The smallest size holds five columns and three rows, counting the spacing of 2 on both sides
  // of an item, so a step is the item plus 4. With no boards index(0) is invalid, which does no
  // harm as sizeHint() ignores the index.
  const QSize item = list->itemDelegate()->sizeHint(QStyleOptionViewItem(), model_->index(0));
  const int step_x = item.width() + 2 * list->spacing(), step_y = item.height() + 2 * list->spacing();
  list->setMinimumSize(columns_shown * step_x + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 4,
                       rows_shown * step_y + 2 * list->frameWidth());
  layout->addWidget(list, 1);

  auto* buttons = new QDialogButtonBox(this);
  select_all_button = buttons->addButton(QStringLiteral("Select &All"), QDialogButtonBox::ActionRole);
  import_button = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  import_button->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(select_all_button, &QPushButton::clicked, list, &QListView::selectAll);
  // Import takes the picked boards: none picked, nothing to take.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { import_button->setEnabled(list->selectionModel()->hasSelection()); });
  list->selectAll();
  // Gives the keyboard an item to start from. NoUpdate keeps the full selection as it is, where a
  // plain setCurrentIndex() on the view would cut it down to this row.
  if (model_->rowCount() > 0) list->selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::NoUpdate);
  // With no boards selectAll() changes nothing and sends no signal, so the button's first state is
  // set directly.
  import_button->setEnabled(list->selectionModel()->hasSelection());
  list->setFocus();
}

std::vector<int> ImportBoardsDialog::picked() const {
  // The selection's ranges, not its indexes one by one: all of 65535 boards
  // picked is one range.
  std::vector<int> rows;
  for (const QItemSelectionRange& range : list->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  // The ranges need not come in row order: 7 to 8 ahead of 2 to 3 gives 7, 8, 2, 3, which becomes
  // 2, 3, 7, 8. unique() drops only neighbouring repeats, so it needs the sorting first.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::optional<std::vector<int>> run_import_boards_dialog(const BoardBlocks& boards, const QString& file_name,
                                                         const BrickImages& images, QWidget* owner) {
  ImportBoardsDialog dialog(boards, file_name, images, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<int> rows = dialog.picked();
  // Accepting with nothing picked counts as cancelling, so a caller that gets a list gets at least
  // one row.
  if (rows.empty()) return std::nullopt;
  return rows;
}
