// The editor's answers to its command line, and the message box that shows
// them on Windows, where a window program has no standard error.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "window/start_arguments.h"

namespace {

// Checks which command lines let the editor start and which are answered with text and an exit
// code instead. A table of argument lists goes through answer_arguments, where no answer means the
// editor starts, exit code 2 marks an error and 0 marks requested help or version text. A second
// test hands one such answer to show_start_answer and reads the message box from a timer callback
// while it is open.
struct ArgumentsCase {
  const char* name;
  QStringList args;
  std::optional<int> exit_code;  // nullopt: the editor starts
  QString first_line;            // of the text shown
};

TEST(StartArguments, WrongArgumentsGiveTheUsageHelpAndVersionTheirText) {
  const QString cyrillic = QString::fromUtf8("C:\\Доски\\замок.zbd");
  const ArgumentsCase cases[] = {
      {"no file", {"zelm-ed"}, std::nullopt, {}},
      {"one file in a Cyrillic folder", {"zelm-ed", cyrillic}, std::nullopt, {}},
      {"Qt's own option", {"zelm-ed", "-style", "fusion", "a.zbd"}, std::nullopt, {}},
      {"two files", {"zelm-ed", "a.zbd", "b.zbd"}, 2, "Only one file can be opened."},
      {"a merge", {"zelm-ed", "--merge", "b.zbd", "o.zbd", "t.zbd", "-o", "out.zbd"}, std::nullopt, {}},
      {"a merge without -o", {"zelm-ed", "--merge", "b.zbd", "o.zbd", "t.zbd"}, 2, "--merge takes BASE OURS THEIRS and -o OUT."},
      {"a merge of two files", {"zelm-ed", "--merge", "b.zbd", "o.zbd", "-o", "out.zbd"}, 2, "--merge takes BASE"},
      {"-o without --merge", {"zelm-ed", "a.zbd", "-o", "out.zbd"}, 2, "--merge takes BASE OURS THEIRS and -o OUT."},
      {"an unknown option", {"zelm-ed", "--frob"}, 2, "Unknown option 'frob'."},
      {"--help", {"zelm-ed", "--help"}, 0, "Usage: "},
      {"--help-all", {"zelm-ed", "--help-all"}, 0, "Usage: "},
      {"--version", {"zelm-ed", "--version"}, 0, "Zelm-Ed 1.0"},
#ifdef _WIN32
      {"/?", {"zelm-ed", "/?"}, 0, "Usage: "},
#else
      {"/? is a file name", {"zelm-ed", "/?"}, std::nullopt, {}},
#endif
  };
  // The --version row expects these two values joined by a space, so they are set before the first
  // answer is asked for.
  QCoreApplication::setApplicationName("Zelm-Ed");
  QCoreApplication::setApplicationVersion("1.0");
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = answer_arguments(c.args);
    // A mismatch ends the whole test here, so below this line an answer always comes with an
    // expected exit code to dereference.
    ASSERT_EQ(answer.has_value(), c.exit_code.has_value());
    if (!answer) continue;
    EXPECT_EQ(answer->exit_code, *c.exit_code);
    EXPECT_EQ(answer->error, *c.exit_code == 2);
    // Only the start of the first line is compared, so a row may give just a prefix, as "Usage: "
    // does.
    EXPECT_TRUE(answer->text.section(QLatin1Char(0x0A), 0, 0).startsWith(c.first_line)) << answer->text.toStdString();
    // An error is followed by the usage.
    if (answer->error) {
      EXPECT_TRUE(answer->text.contains("[options] [FILE]")) << answer->text.toStdString();
    }
  }
}

TEST(StartArguments, TheAnswerIsShownInAMessageBox) {
  QCoreApplication::setApplicationName("Zelm-Ed");
  const auto answer = answer_arguments({"zelm-ed", "a.zbd", QString::fromUtf8("b-\u30DC\u30FC\u30C9.zbd")});
  ASSERT_TRUE(answer);
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Declared before it is assigned so that the lambda can capture it by reference and queue itself
  // again while no message box is up.
  std::function<void()> answer_box;
  answer_box = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(0, answer_box);
      return;
    }
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  };
  // Queued before the box is shown, because the callback must run from the event loop while the
  // box is open, to read it and press OK.
  QTimer::singleShot(0, answer_box);
  show_start_answer(*answer);
  EXPECT_EQ(caption, "Zelm-Ed");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_TRUE(text.startsWith("Only one file can be opened.\n\nUsage: ")) << text.toStdString();
}

}  // namespace
