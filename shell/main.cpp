// The editor's entry: the main window runs its start-up inside its
// constructor, the loop runs until the window closes, and the exit code is 0.
#include <QApplication>

#include "shell/qt_platform.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  // Whole device pixels per logical pixel keep the pixel art crisp on
  // fractional screen scales.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Zelm-Ed");
  platform::install(&platform::qt_backend());
  MainWindow window;
  window.show();
  app.exec();
  return 0;
}
