/*
 * Turns the command line into a decision at start-up. typed_arguments gathers the words, and
 * answer_arguments parses them and returns a text to show for a usage error, version or help, or
 * nothing when the editor should open. compare_start and merge_arguments then read the files of
 * those two modes from a parsed parser. The parser needs the options of describe_arguments first,
 * since both look them up by name.
 */
#include "window/start_arguments.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QMessageBox>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#endif

void describe_arguments(QCommandLineParser& parser) {
  parser.setApplicationDescription("Edits the board sets of The Zelmor.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FILE", "The board set file (.zbd) to open.", "[FILE]");
  // The option's value is A alone; B stays a positional argument. So --compare A B leaves one
  // positional file, the count that compare_start and answer_arguments test for.
  parser.addOption({"compare", "Opens A compared with B (B is only read), as git difftool asks: --compare A B.", "A"});
  parser.addOption({"merge", "Resolves a three-way merge: BASE OURS THEIRS in place of FILE, the merged set saved "
                             "to OUT; the exit status is 0 only once every conflict is resolved and OUT saved."});
  parser.addOption({"o", "The merged file that --merge saves.", "OUT"});
}

std::optional<CompareStart> compare_start(const QCommandLineParser& parser) {
  if (!parser.isSet("compare") || parser.positionalArguments().size() != 1) return std::nullopt;
  return CompareStart{parser.value("compare"), parser.positionalArguments().front()};
}

// QStringList::value gives an empty string past the end, so too few files yield empty paths here;
// answer_arguments is what insists on three files and -o.
std::optional<MergeArguments> merge_arguments(const QCommandLineParser& parser) {
  if (!parser.isSet("merge")) return std::nullopt;
  const QStringList files = parser.positionalArguments();
  return MergeArguments{files.value(0), files.value(1), files.value(2), parser.value("o")};
}

// The options that QApplication takes for itself (and removes) once it is
// made, with or without a value. Qt reads them with one dash or two.
void accept_qt_options(QCommandLineParser& parser) {
  // These must be declared as taking a value: otherwise in "-style fusion" the word fusion would
  // count as a positional argument and be taken for a board file.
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
  // By default Qt reads -style as the joined short options s, t, y, l and e; this makes it the
  // same as --style.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

QStringList typed_arguments(int argc, char** argv) {
  QStringList args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  // The wide command line keeps file names that argv's code page cannot hold. The result is null
  // on failure, which leaves the list empty, and is one block to free with LocalFree.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide && i < count; ++i) args << QString::fromWCharArray(wide[i]);
  if (wide) LocalFree(wide);
#else
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
#endif
  return args;
}

std::optional<StartAnswer> answer_arguments(const QStringList& typed) {
  QStringList args = typed;
#ifdef _WIN32
  for (qsizetype i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("/?")) args[i] = QStringLiteral("--help");
#endif
  QCommandLineParser parser;
  describe_arguments(parser);
  accept_qt_options(parser);
  // The usage shown is the plain one, without Qt's own options.
  QCommandLineParser usage;
  describe_arguments(usage);
  // Without an application object yet, Qt cannot name the program in the
  // usage: it is named as it was started, as Qt names it later.
  const auto usage_text = [&usage, &args] {
    QString text = usage.helpText();
    if (!QCoreApplication::instance() && !args.isEmpty())
      text.replace(QLatin1String("<executable_name>"), args.first());
    return text;
  };
  // parse reports a failure through its result and errorText, where process would show the message
  // and end the program itself.
  const bool parsed = parser.parse(args);
  const bool merge = parsed && parser.isSet("merge");
  const bool compare = parsed && parser.isSet("compare");
  const qsizetype files = parser.positionalArguments().size();
  // Checked before version and help, so --help with two files is still an error. Without a mode at
  // most one file is allowed; --compare needs one besides its value, --merge three and -o, and -o
  // alone is refused.
  if (!parsed || (merge && compare) || (!merge && !compare && files > 1) || (compare && files != 1) ||
      (merge && (files != 3 || !parser.isSet("o"))) || (!merge && parser.isSet("o"))) {
    // The parser's own message comes first, as after a failed parse merge and compare are both
    // false and say nothing about the cause.
    const QString error = !parser.errorText().isEmpty()  ? parser.errorText()
                          : merge && compare             ? "--compare and --merge cannot be given together."
                          : compare                      ? "--compare takes two files: --compare A B."
                          : merge || parser.isSet("o")   ? "--merge takes BASE OURS THEIRS and -o OUT."
                                                         : "Only one file can be opened.";
    return StartAnswer{2, true, error + "\n\n" + usage_text()};
  }
  if (parser.isSet("version"))
    return StartAnswer{0, false, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n'};
  if (parser.isSet("help") || parser.isSet("help-all")) return StartAnswer{0, false, usage_text()};
  return std::nullopt;
}

bool printed_answers_are_seen() {
#ifdef _WIN32
  if (GetConsoleWindow()) return true;
  // Without a console, output can still be read if the starting process passed standard handles,
  // as it does for a pipe or a file.
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  return (info.dwFlags & STARTF_USESTDHANDLES) != 0;
#else
  return true;
#endif
}

// Needs the QApplication to exist, since it shows a widget, and blocks until the box is closed.
void show_start_answer(const StartAnswer& answer) {
  QMessageBox box(answer.error ? QMessageBox::Warning : QMessageBox::Information, QCoreApplication::applicationName(),
                  answer.text.trimmed(), QMessageBox::Ok);
  box.exec();
}
