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

class Document;
class BrickImages;

// The boards of a document in set order, one row each.
class OverviewModel : public QAbstractListModel {
  Q_OBJECT
 public:
  OverviewModel(const Document& doc, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Takes in the document's count and current board; a new count resets
  // the model.
  void rebuild();
  const Board* board(int row) const;
  int current = -1;  // the current board's row

 private:
  const Document& doc_;
  int rows_ = 0;
};

class OverviewDelegate : public QStyledItemDelegate {
 public:
  OverviewDelegate(const OverviewModel* model, const BrickImages& images, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Thumbnails drawn lately, by row; emptied when boards change.
  mutable QCache<int, QImage> thumbnails;

 private:
  const OverviewModel* model_;
  const BrickImages& images_;
};

class Overview : public QWidget {
  Q_OBJECT
 public:
  // A window of `owner`'s, showing `doc`; a click makes a board current.
  Overview(Document& doc, const BrickImages& images, QWidget* owner);
  // Follows the set and the current board.
  void follow();
  // A board's cells changed.
  void board_changed(int index);
  QListView* view = nullptr;
  OverviewModel* model = nullptr;
  OverviewDelegate* delegate = nullptr;

 signals:
  // A key of the main window's, pressed here: the window carries it out.
  void windowKey(int key, Qt::KeyboardModifiers modifiers, bool* taken);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Document& doc_;
};

