// The editor's entry: the main window runs its start-up inside its
// constructor, the loop runs until the window closes, and the exit code is 0.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "panes/board_pane.h"
#include "shell/qt_platform.h"
#include "shell/main_window.h"

namespace {

// With ZELM_QUIT_AFTER_START set, the window closes itself as soon as its
// board has been painted: the start-up check of scripts/test.sh.
class CloseAfterFirstPaint : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      QTimer::singleShot(0, main_window, &QWidget::close);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Whole device pixels per logical pixel keep the pixel art crisp on
  // fractional screen scales.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Zelm-Ed");
  platform::install(&platform::qt_backend());
  MainWindow window;
  CloseAfterFirstPaint start_check;
  const bool check_start = qEnvironmentVariableIsSet("ZELM_QUIT_AFTER_START");
  if (check_start) window.board_pane->installEventFilter(&start_check);
  window.show();
  app.exec();
  return check_start && !start_check.painted ? 1 : 0;
}
