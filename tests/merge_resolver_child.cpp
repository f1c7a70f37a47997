// zelm-ed --merge for a test of git mergetool: the real main window and
// merge window, resolved by a rule instead of a user, through the same keys
// a user presses. Its command line is zelm-ed's: --merge BASE OURS THEIRS
// -o OUT. ZELM_MERGE_RULE says what to do:
//   ours, theirs  F8 to each conflict in turn and F5 (ours) or F6 (theirs)
//                 on it, then Ctrl+S and close: exits 0.
//   none          Ctrl+S, then close, answering the question with Close:
//                 exits non-zero, as a user who gave up would.
// It runs on Qt's offscreen platform with a folder of its own for settings.
#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/environment.h"
#include "platform/scripted_platform.h"
#include "window/main_window.h"
#include "window/merge_resolution.h"
#include "window/start_arguments.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCommandLineParser parser;
  describe_arguments(parser);
  parser.process(app);
  const auto m = merge_arguments(parser);
  if (!m) return 3;
  std::string why;
  auto inputs = read_merge_inputs(m->base.toStdString(), m->ours.toStdString(), m->theirs.toStdString(),
                                  m->out.toStdString(), why);
  if (!inputs) {
    std::fprintf(stderr, "merge_resolver_child: %s\n", why.c_str());
    return 2;
  }
  const std::string rule = qEnvironmentVariable("ZELM_MERGE_RULE").toStdString();
  platform::ScriptedBackend script;
  platform::ScriptedBackend::Scope scope(script);
  QTemporaryDir home;
  MainWindow window(Environment::in_folder(home.path()), inputs->ours_path);
  MergeResolution merge(window, std::move(*inputs));
  window.show();
  QApplication::setActiveWindow(&window);
  if (rule == "ours" || rule == "theirs") {
    for (int n = merge.session().boards_left(); n > 0; --n) {
      QTest::keyClick(&window, Qt::Key(MergeResolution::next_key));
      QTest::keyClick(&window, Qt::Key(rule == "ours" ? MergeResolution::take_ours_key : MergeResolution::take_theirs_key));
    }
  } else if (rule == "none") {
    script.answers = {"Close"};
  } else {
    std::fprintf(stderr, "merge_resolver_child: ZELM_MERGE_RULE is ours, theirs or none\n");
    return 3;
  }
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  std::fprintf(stderr, "merge_resolver_child: %s\n", merge.status_text().toUtf8().constData());
  window.close();
  return merge.exit_status();
}
