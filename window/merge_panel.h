#pragma once
// The window of a merge being resolved: the conflicting boards in a list,
// and for the chosen one its base, ours and theirs side by side, with the
// buttons that take a side and step to the next conflict. A click on a cell
// of a side takes that cell from that side. It shows what the session
// holds and calls its choices; the keys are the resolution's
// (window/merge_resolution.h).
#include <QWidget>
#include <vector>

#include "compare/merge_session.h"

class QLabel;
class QListWidget;
class QPushButton;
class BrickImages;

// One side's version of a conflicting board at the smallest zoom, its
// conflicting cells outlined (red while open, green once resolved); "None"
// on the side that deleted the board.
class MergeSideView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int zoom = 4;
  MergeSideView(const BrickImages& bricks, QWidget* parent = nullptr);
  struct Mark {
    int cell;
    bool open;
  };
  void show_board(const BoardBlock* block, std::vector<Mark> marks);
  // The cell under a point of the view (the editor's number, column by
  // column); -1 outside the grid.
  static int cell_at(QPoint p);
  static QRect cell_rect(int cell);

 signals:
  void cellClicked(int cell);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const BrickImages& bricks_;
  QImage image_;
  bool none_ = true;
  std::vector<Mark> marks_;
};

class MergePanel : public QWidget {
  Q_OBJECT
 public:
  MergePanel(MergeSession& session, const BrickImages& bricks, QWidget* parent = nullptr);

  // The conflict shown; -1 for none.
  int current() const { return current_; }
  void show_conflict(int id);
  // Reads the session again: the list, the marks, the buttons.
  void refresh();
  // The count of what is left, below the list.
  void set_status(const QString& text);
  QLabel* status_label() const { return left_; }

  QListWidget* list() const { return list_; }
  MergeSideView* side(MergeSession::Side s) const { return views_[static_cast<int>(s)]; }
  QPushButton* take_ours_button() const { return take_ours_; }
  QPushButton* take_theirs_button() const { return take_theirs_; }
  QPushButton* next_button() const { return next_; }

 signals:
  // The user picked a conflict in the list, or asked for the next one.
  void conflictPicked(int id);
  void takeRequested(MergeSession::Side side);
  void nextRequested();

 private:
  QString row_text(int id) const;

  MergeSession& session_;
  QListWidget* list_;
  QLabel* about_;
  QLabel* left_;
  MergeSideView* views_[3];
  QPushButton* take_ours_;
  QPushButton* take_theirs_;
  QPushButton* next_;
  int current_ = -1;
  bool filling_ = false;
};
