#pragma once
// The status bar's two original parts, which follow the document
// themselves: part 0 says which board is current ("Board 3"), part 1 how
// many the set holds ("12 Boards Total"). After them, while the overview
// has more than one board selected, a part of our own says how many
// ("12 boards selected"); it is hidden otherwise, and also while the bar
// has no room for it beside the two original parts whole (the window at
// 100% is narrow: the overview then says it on its own line).
#include <QObject>

class Document;
class QLabel;
class QStatusBar;

inline constexpr int status_part0_width = 60;

class BoardStatus : public QObject {
  Q_OBJECT
 public:
  // Adds the two parts to `bar`, part 1 taking the room the bar leaves.
  BoardStatus(const Document& doc, QStatusBar* bar);

  QLabel* part0() const { return part0_; }
  QLabel* part1() const { return part1_; }
  QLabel* selected_part() const { return selected_; }
  // Gives the current board's position and the count it shows.
  void update_status();
  void update_selected();

 protected:
  // The bar's new width may give the selected part room, or take it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const Document& doc_;
  QLabel* part0_;
  QLabel* part1_;
  QLabel* selected_;
  QStatusBar* bar_;
};
