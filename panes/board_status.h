#pragma once
// The status bar's two original parts, which follow the document
// themselves: part 0 says which board is current ("Board 3"), part 1 how
// many the set holds ("12 Boards Total"). After them, while the overview
// has more than one board selected, a part of our own says how many
// ("12 boards selected"); it is hidden otherwise, and also while the bar
// has no room for it beside the two original parts whole (the window at
// 100% is narrow: the overview then says it on its own line). Other parts
// of ours (add_part) follow the same rule.
#include <QObject>
#include <vector>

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
  // A part of our own after the original ones (a comparison's or a merge's
  // count), shown while it has text and the bar has room for it beside the
  // two original parts whole. Its owner may delete it.
  void add_part(QLabel* part);

 protected:
  // The bar's new width may give the selected part room, or take it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit_parts();
  const Document& doc_;
  QLabel* part0_;
  QLabel* part1_;
  QLabel* selected_;
  QStatusBar* bar_;
  std::vector<QLabel*> added_;
};
