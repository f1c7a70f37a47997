// The editor's entry: the command line is read, the main window runs its
// start-up inside its constructor, the loop runs until the window closes,
// and the exit code is 0 (for --merge, whether the merge was resolved).
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "commands/environment.h"
#include "panes/board_pane.h"
#include "window/compare_commands.h"
#include "window/main_window.h"
#include "qt_platform/qt_platform.h"
#include "keeping/recovery_hooks.h"
#include "keeping/recovery_signals.h"
#include "window/merge_resolution.h"
#include "window/start_arguments.h"

namespace {

// Wrong arguments, --help, --help-all and --version need no display, so they
// are answered before the QApplication connects to one. Returns the exit
// code when the program ends here.
std::optional<int> answer_without_display(int argc, char** argv) {
  const std::optional<StartAnswer> answer = answer_arguments(typed_arguments(argc, argv));
  if (!answer) return std::nullopt;
#ifdef _WIN32
  if (!printed_answers_are_seen()) {
    // Windows always has a display for a message box.
    QApplication app(argc, argv);
    show_start_answer(*answer);
    return answer->exit_code;
  }
  // UTF-8, so that any folder name comes through whole.
  const QByteArray text = answer->text.toUtf8();
  std::FILE* out = answer->error ? stderr : stdout;
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), out);
  std::fflush(out);
  return answer->exit_code;
#else
  if (answer->error) {
    std::fputs(qPrintable(answer->text), stderr);
    return answer->exit_code;
  }
  QCoreApplication core(argc, argv);
  QCommandLineParser shown;
  describe_arguments(shown);
  shown.process(core);  // prints and exits
  return 0;
#endif
}

// With ZELM_QUIT_AFTER_START set, the window closes itself as soon as its
// board has been painted: the start-up check of scripts/test.sh.
class CloseAfterFirstPaint : public QObject {
 public:
  explicit CloseAfterFirstPaint(QWidget* window) : window_(window) {}
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      QTimer::singleShot(0, window_, &QWidget::close);
    }
    return false;
  }

 private:
  QWidget* window_;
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
  describe_arguments(parser);
  accept_qt_options(parser);  // those a platform leaves in place
  parser.process(app);
  std::optional<std::string> start_file;
  const std::optional<CompareStart> compare = compare_start(parser);
  if (compare) start_file = QFileInfo(compare->document).absoluteFilePath().toStdString();
  else if (!parser.positionalArguments().isEmpty())
    start_file = QFileInfo(parser.positionalArguments().front()).absoluteFilePath().toStdString();
  // A merge starts on OURS (read already, so it opens without a question);
  // the merge then takes the document's place.
  std::optional<MergeInputs> merge;
  if (const auto m = merge_arguments(parser)) {
    std::string why;
    const auto full = [](const QString& path) { return QFileInfo(path).absoluteFilePath().toStdString(); };
    if (!(merge = read_merge_inputs(full(m->base), full(m->ours), full(m->theirs), full(m->out), why))) {
      const StartAnswer failed{2, true, QString::fromStdString("zelm-ed: " + why + "\n")};
      if (printed_answers_are_seen()) std::fputs(failed.text.toUtf8().constData(), stderr);
      else show_start_answer(failed);
      return 2;
    }
    start_file = merge->ours_path;
  }

  platform::install(&platform::qt_backend());
  // The one place the editor looks at the system around it. A comparison
  // for version control leaves the settings alone: its document is often a
  // temporary copy, which the next start must not reopen.
  Environment env = Environment::of_system();
  if (compare) env.program_dir.clear();
  MainWindow window(env, start_file);
  std::optional<MergeResolution> resolution;
  if (merge) resolution.emplace(window, std::move(*merge));
  // A logout or a closed terminal ends the editor after its recovery copy.
  EndingSignals ending(window.recovery());
  CloseAfterFirstPaint start_check(&window);
  const bool check_start = qEnvironmentVariableIsSet("ZELM_QUIT_AFTER_START");
  if (check_start) window.board_pane()->installEventFilter(&start_check);
  window.show();
  // zelm-tool diff A B's marks: from the document to the other set.
  if (compare)
    window.compare().compare_with_file(QFileInfo(compare->other).absoluteFilePath().toStdString(),
                                       SetComparison::Order::document_then_other, {.empty_is_no_boards = true});
  // The changes a run that did not end cleanly left, offered once the
  // window is there; not in the start-up check, which no one answers.
  if (!check_start) window.recovery().offer_leftovers();
  app.exec();
  if (resolution) return resolution->exit_status();
  return check_start && !start_check.painted ? 1 : 0;
}
