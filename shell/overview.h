#pragma once
// The overview of the set: every board as a thumbnail drawn by the board
// pane's own drawing code, numbered as the status bar counts, the current
// one framed, in a grid that follows the window's size. A click makes that
// board current. A view over a model: thumbnails are drawn only when seen.
#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

struct Board;
class QListView;

inline constexpr const char* overview_caption = "Overview";
// Under each thumbnail, beside the board's number: the cells that hold a brick.
QString bricks_caption(const Board& b);

// Thumbnails are drawn at this zoom level: 108 x 72 pixels.
inline constexpr int thumbnail_zoom = 3;

// The boards in set order, found with one walk whenever the set changes, so
// that a thumbnail reaches its board at once.
class OverviewModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Walks the set again; a new count resets the model.
  void rebuild();
  const Board* board(int row) const;
  int current = -1;  // the current board's row

 private:
  std::vector<Board*> boards_;
};

class OverviewDelegate : public QStyledItemDelegate {
 public:
  OverviewDelegate(const OverviewModel* model, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Thumbnails drawn lately, by board; emptied when boards change.
  mutable QCache<const Board*, QImage> thumbnails;

 private:
  const OverviewModel* model_;
};

class Overview : public QWidget {
  Q_OBJECT
 public:
  explicit Overview(QWidget* owner);
  // Follows the set and the current board.
  void follow();
  // The current board's cells changed.
  void current_changed();
  QListView* view = nullptr;
  OverviewModel* model = nullptr;
  OverviewDelegate* delegate = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The open overview window; null while there is none.
extern QPointer<Overview> overview_window;

// Opens the overview, or brings the open one to the front.
void open_overview(QWidget* owner);
void close_overview();
// After every change of the set or of the current board.
void overview_follow();
// After a cell of the current board was painted.
void overview_board_changed();
