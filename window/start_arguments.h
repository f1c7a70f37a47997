#pragma once
// The editor's command line, judged before anything needs a display:
// zelm-ed [FILE] or zelm-ed --merge BASE OURS THEIRS -o OUT, with --help, --help-all, --version and Qt's own options.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// The editor's own arguments and options.
void describe_arguments(QCommandLineParser& parser);
// --merge BASE OURS THEIRS -o OUT, once the arguments were judged.
struct MergeArguments {
  QString base, ours, theirs, out;
};
std::optional<MergeArguments> merge_arguments(const QCommandLineParser& parser);
// Qt's own options, accepted unseen (QApplication takes them later).
void accept_qt_options(QCommandLineParser& parser);

// The arguments as the user gave them, the program first. On Windows they
// come from the wide command line, so that any folder name comes through.
QStringList typed_arguments(int argc, char** argv);

// `--compare A B`: A opened as the document, compared with B (only read).
struct CompareStart {
  QString document, other;
};
// The files of --compare, from a parser that has read the arguments.
std::optional<CompareStart> compare_start(const QCommandLineParser& parser);

// What the editor answers instead of starting: the text (the usage after an
// error; the help; the version) and the exit code.
struct StartAnswer {
  int exit_code = 0;
  bool error = false;
  QString text;
};
// nullopt when the editor starts. On Windows "/?" asks for the help, as it
// does of Windows's own programs.
std::optional<StartAnswer> answer_arguments(const QStringList& args);

// Whether what the program prints is seen: always on Linux; on Windows only
// when it was given a console or standard handles (a console, a script, a
// redirection), as Qt decides for --help. Started from a shortcut or
// Explorer, a window program has neither.
bool printed_answers_are_seen();

// Shows an answer in a message box, for a program whose printing no one sees.
void show_start_answer(const StartAnswer& answer);
