#pragma once
// A status bar part that takes only the room the others leave and shows as
// much of its text as fits, ending in "…" when it is cut: at 100% the window
// is narrower than the tool's name beside the board count.
#include <QLabel>
#include <QPainter>

class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), Qt::AlignRight | Qt::AlignVCenter, shown);
  }
};
