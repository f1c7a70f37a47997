#pragma once
// The overview of the set, a manager of the pack: every board as a thumbnail
// drawn by the board pane's own drawing code, numbered as the status bar
// counts, in a grid that follows the window's size. Boards are selected as
// in any list (click, Ctrl+click, Shift+click, Ctrl+A, Shift+arrows), the
// current board framed, the selected ones on a tinted ground; dragging the
// selection to a gap between two thumbnails moves those boards there as one
// step. Marks show a board with bonus flags, an exact copy of an earlier
// board and an empty board; a filter shows only the copies, the empty
// boards, the boards with flags or those using a brick. A view over a
// model: thumbnails are drawn only when seen.
#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

#include "panes/pack_marks.h"

struct Board;
class QComboBox;
class QLabel;
class QListView;

inline constexpr const char* overview_caption = "Overview";
// Under each thumbnail, beside the board's number: the cells that hold a brick.
QString bricks_caption(const Board& b);

// Thumbnails are drawn at this zoom level: 108 x 72 pixels.
inline constexpr int thumbnail_zoom = 3;

class Document;
class BrickImages;

// What the overview shows: every board, or only those a filter finds.
enum class OverviewFilter { all, copies, empty, flags, brick };

// The boards of a document in set order, one row each, or only those the
// filter finds; a row's data is its board's position.
class OverviewModel : public QAbstractListModel {
  Q_OBJECT
 public:
  OverviewModel(const Document& doc, const PackMarks& marks, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Takes in the document's set and current board; a change of the rows
  // shown resets the model.
  void rebuild();
  // Shows only the boards `filter` finds; `slot` is the brick (1..13) of
  // OverviewFilter::brick.
  void set_filter(OverviewFilter filter, int slot = 0);
  bool shows_all() const { return filter_ == OverviewFilter::all; }
  int board_of(int row) const;
  // The row that shows a board; -1 when the filter hides it.
  int row_of(int board) const;
  // The boards shown, ascending.
  std::vector<int> shown() const;
  const Board* board(int row) const;
  int current = -1;  // the current board's row; -1 when it is hidden

 private:
  bool finds(int board) const;
  const Document& doc_;
  const PackMarks& marks_;
  OverviewFilter filter_ = OverviewFilter::all;
  int slot_ = 0;
  int rows_ = 0;
  std::vector<int> shown_;  // the boards shown while a filter is on
};

class OverviewDelegate : public QStyledItemDelegate {
 public:
  OverviewDelegate(const OverviewModel* model, const Document& doc, const PackMarks& marks, const BrickImages& images,
                   QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Thumbnails drawn lately, by board; emptied when boards change.
  mutable QCache<int, QImage> thumbnails;

 private:
  const OverviewModel* model_;
  const Document& doc_;
  const PackMarks& marks_;
  const BrickImages& images_;
};

class Overview : public QWidget {
  Q_OBJECT
 public:
  // A window of `owner`'s, showing `doc`.
  Overview(Document& doc, const BrickImages& images, QWidget* owner);
  // Follows the set and the current board.
  void follow();
  // A board's cells changed.
  void board_changed(int index);
  // The gap (0..count) a drag under way would drop the boards into; -1
  // when no drag is under way.
  int drop_gap() const;
  QListView* view = nullptr;
  OverviewModel* model = nullptr;
  OverviewDelegate* delegate = nullptr;
  // "All boards", "Copies", "Empty boards", "Boards with bonus flags", then
  // "Using brick 1" to "Using brick 13".
  QComboBox* filter = nullptr;
  // Under the thumbnails: how many boards are selected, while several are
  // ("12 boards selected"); the main window's status bar says it too when
  // it has room.
  QLabel* selection_line = nullptr;
  PackMarks marks;

  // Marks every board as the comparison sees it (added, moved, changed,
  // with the other set's boards the document lacks shown in the gap where
  // they would stand), under a legend with the counts; null ends that and
  // hides the legend. `other_name` names the other set in the words.
  void set_comparison(const SetComparison* comparison, const QString& other_name = {});
  // The legend of a comparison's marks; hidden outside one.
  QLabel* legend = nullptr;
  // Where the comparison's steps are ("Change 3 of 12: changed"), said in
  // the legend too, where there is room for it.
  void set_compare_place(const QString& text);

 signals:
  // A key of the main window's, pressed here: the window carries it out.
  void windowKey(int key, Qt::KeyboardModifiers modifiers, bool* taken);
  // A board set file (.zbd, .bin or .pdb) dropped on the overview: its
  // boards are to be brought in after the current board.
  void importRequested(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void follow_current();
  void count_selection();
  void filter_chosen(int item);
  void update_legend();
  Document& doc_;
  QMetaObject::Connection compare_marks_, compare_board_;
  QString compare_place_;
};
