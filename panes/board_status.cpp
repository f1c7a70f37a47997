#include "panes/board_status.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "document/board_document.h"

BoardStatus::BoardStatus(const Document& doc, QStatusBar* bar)
    : QObject(bar), doc_(doc), part0_(new QLabel(bar)), part1_(new QLabel(bar)), selected_(new QLabel(bar)), bar_(bar) {
  bar->addWidget(part0_);
  bar->addWidget(part1_, 1);
  selected_->setObjectName(QStringLiteral("boards_selected"));
  bar->addWidget(selected_);
  selected_->hide();
  bar->installEventFilter(this);
  connect(&doc.board_selection(), &BoardSelection::changed, this, &BoardStatus::update_selected);
  // Whatever changes the current board or the count (a step on several
  // boards among them); a painted cell or a board's flags change neither.
  for (auto signal : {&Document::boardInserted, &Document::boardRemoved, &Document::currentChanged})
    connect(&doc, signal, this, &BoardStatus::update_status);
  connect(&doc, &Document::boardMoved, this, &BoardStatus::update_status);
  connect(&doc, &Document::setReplaced, this, &BoardStatus::update_status);
  connect(&doc, &Document::boardsChanged, this, &BoardStatus::update_status);
  update_status();
  update_selected();
}

void BoardStatus::update_status() {
  // The real count, also past 32767 boards.
  const int n = doc_.count();
  const int position = std::max(doc_.board_index(), 0);
  part1_->setText(QString::number(n) + (n == 1 ? " Board Total" : " Boards Total"));
  // Part 0 shows every board number of the set whole: 60 pixels, or more
  // when the font needs it for the last board's number. It changes width
  // only when the count gains or loses a digit, and leaves the tool part
  // the room it can.
  part0_->setText("Board " + QString::number(std::max(n - 1, 0)));
  part0_->setFixedWidth(std::max(status_part0_width, part0_->sizeHint().width()));
  part0_->setText("Board " + QString::number(position));
}

void BoardStatus::update_selected() {
  const int n = doc_.board_selection().count();
  selected_->setText(n > 1 ? QStringLiteral("%1 boards selected").arg(n) : QString());
  fit_parts();
}

void BoardStatus::add_part(QLabel* part) {
  bar_->addPermanentWidget(part);
  added_.push_back(part);
  connect(part, &QObject::destroyed, this, [this, part] { std::erase(added_, part); });
  fit_parts();
}

void BoardStatus::fit_parts() {
  // The two original parts keep their whole texts: a part of ours (one with
  // something to say) shows only in the room they leave, the first ones
  // first (a few pixels between parts, as the bar spaces them).
  constexpr int between = 12;
  int room = bar_->contentsRect().width() - part0_->width() - part1_->sizeHint().width() - between;
  std::vector<QLabel*> parts{selected_};
  parts.insert(parts.end(), added_.begin(), added_.end());
  for (QLabel* part : parts) {
    const int needs = part->sizeHint().width() + between;
    const bool shown = !part->text().isEmpty() && needs <= room;
    if (shown) room -= needs;
    if (part->isVisibleTo(bar_) != shown) part->setVisible(shown);
  }
}

bool BoardStatus::eventFilter(QObject* watched, QEvent* event) {
  // A new width of the bar, or a part's new text (its new size asks the bar
  // to lay out again), may give a part room or take it.
  if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) fit_parts();
  return QObject::eventFilter(watched, event);
}
