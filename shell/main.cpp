// The editor's entry: the command line is read, the main window runs its
// start-up inside its constructor, the loop runs until the window closes,
// and the exit code is 0.
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "panes/board_pane.h"
#include "shell/main_window.h"
#include "shell/qt_platform.h"

namespace {

// zelm-ed [FILE]: FILE is opened in place of the remembered file.
void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription("Edits the board sets of The Zelmor.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FILE", "The board set file (.zbd) to open.", "[FILE]");
}

// --help and --version need no display, so they are answered before the
// QApplication connects to one. Anything else, Qt's own options included,
// is left to the QApplication.
void answer_help_or_version(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  describe(parser);
  if (!parser.parse(args) || !(parser.isSet("help") || parser.isSet("version"))) return;
  QCoreApplication core(argc, argv);
  parser.process(core);  // prints and exits
}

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
  QCoreApplication::setApplicationName("Zelm-Ed");
  QCoreApplication::setApplicationVersion(ZELM_VERSION);
  answer_help_or_version(argc, argv);

  // Whole device pixels per logical pixel keep the pixel art crisp on
  // fractional screen scales.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);

  QCommandLineParser parser;
  describe(parser);
  // Wrong arguments end here, with the usage, before any window opens.
  if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
    const QString error = parser.errorText().isEmpty() ? "Only one file can be opened." : parser.errorText();
    std::fputs(qPrintable(error + "\n\n" + parser.helpText()), stderr);
    return 2;
  }
  parser.process(app);  // --help-all, and --help or --version beside Qt's options
  std::optional<std::string> start_file;
  if (!parser.positionalArguments().isEmpty())
    start_file = QFileInfo(parser.positionalArguments().front()).absoluteFilePath().toStdString();

  platform::install(&platform::qt_backend());
  MainWindow window(start_file);
  CloseAfterFirstPaint start_check;
  const bool check_start = qEnvironmentVariableIsSet("ZELM_QUIT_AFTER_START");
  if (check_start) window.board_pane->installEventFilter(&start_check);
  window.show();
  app.exec();
  return check_start && !start_check.painted ? 1 : 0;
}
