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

// The options that QApplication takes for itself (and removes) once it is
// made, with or without a value; they are accepted here unseen, so that the
// command line can be judged before anything needs a display. Qt reads them
// with one dash or two.
void accept_qt_options(QCommandLineParser& parser) {
  const char* const with_value[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                    "display", "geometry", "name", "style", "stylesheet", "qmljsdebugger"};
  const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  for (const char* name : with_value) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

// Wrong arguments, --help, --help-all and --version need no display, so they
// are answered before the QApplication connects to one. Returns the exit
// code when the program ends here.
std::optional<int> answer_without_display(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  describe(parser);
  accept_qt_options(parser);
  if (!parser.parse(args) || parser.positionalArguments().size() > 1) {
    const QString error = parser.errorText().isEmpty() ? "Only one file can be opened." : parser.errorText();
    // The usage shown is the plain one, without Qt's own options.
    QCommandLineParser usage;
    describe(usage);
    std::fputs(qPrintable(error + "\n\n" + usage.helpText()), stderr);
    return 2;
  }
  if (parser.isSet("help") || parser.isSet("help-all") || parser.isSet("version")) {
    QCoreApplication core(argc, argv);
    QCommandLineParser shown;
    describe(shown);
    shown.process(core);  // prints and exits
    return 0;
  }
  return std::nullopt;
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
  if (const auto code = answer_without_display(argc, argv)) return *code;

  // Whole device pixels per logical pixel keep the pixel art crisp on
  // fractional screen scales.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);

  // QApplication has taken its own options away; what is left was judged
  // above and is only the file, if any.
  QCommandLineParser parser;
  describe(parser);
  accept_qt_options(parser);  // those a platform leaves in place
  parser.process(app);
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
