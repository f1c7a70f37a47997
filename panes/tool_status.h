#pragma once
// The status bar's tool part, at the right of the board count: the tool's
// sign (the one its pointer carries over the board) with the mirror's axes
// across it, and beside it the longest of the tool's names that fits in the
// room the two original parts leave. The whole name is its tooltip. At 100%
// the window is narrower than a tool's name beside the board count, so the
// sign alone has to say which tool is in use; nothing is cut with "…".
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "pane_tools/selections.h"

class ToolStatus : public QWidget {
 public:
  explicit ToolStatus(QWidget* parent = nullptr);

  // Tool `tool` (its place in the Tools menu) with `mirror`.
  void show_tool(int tool, Mirror mirror);
  // The whole name: "Line", "Filled Rectangle, Mirror Left/Right".
  const QString& text() const { return forms_.front(); }
  // The name shown at the part's present width (empty when only the sign
  // fits) and where the sign is drawn (empty when not even it fits).
  QString shown_text() const;
  QRect sign_rect() const;

  // As high as a line of text, as the two original parts, and never wider
  // than the room they leave: the window's size follows the panes alone.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The sign with the room around it, and the text that fits beside it.
  struct Layout {
    QRect sign;
    QString text;
    QRect text_rect;
  };
  Layout layout() const;

  // Longest first: the whole name, the tool's name, a short name.
  QStringList forms_{QString()};
  QPixmap sign_;
};
