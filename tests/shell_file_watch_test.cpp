// The open file changed by another program: reloaded once it has settled
// when nothing is unsaved, asked about when something is, kept when it is
// gone, and Save asks before writing over it. Programs that write in steps
// (empty the file, pause, write; delete, pause, make it again) neither mark
// an unchanged document nor get asked about; the question waits for a
// stroke to end and has its own caption and keys.
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/main_window_fixture.h"
#include "tests/modal_support.h"

#include "window/commands.h"
#include "keeping/file_watch.h"
#include "qt_platform/qt_platform.h"

namespace {

const std::string reload_question =
    "question: castle.zbd was changed by another program. Reload it and lose your changes? [&Reload/&Keep Mine]";
const std::string overwrite_question =
    "question: castle.zbd was changed by another program since you opened it. Save over it? [&Yes/&No]";
const std::string clean_title = "Zelm-Ed  -  castle.zbd";
const std::string modified_title = "Zelm-Ed  -  castle.zbd *";

// Short enough for many cases; the cases of a writer that pauses keep the
// editor's own timing.
constexpr WatchTiming quick_timing{.poll_ms = 10, .quiet_ms = 60, .grace_ms = 400};

// A set whose boards are told apart by their flags.
std::vector<Board> set_of(const std::vector<int>& flags) {
  std::vector<Board> boards;
  for (int f : flags) {
    Board b{};
    b.reserved = 0xFF;
    b.bonus_flags = static_cast<std::uint8_t>(f);
    for (auto& c : b.rows) c = static_cast<std::uint8_t>(f % 7);
    boards.push_back(b);
  }
  return boards;
}

class FileWatchTest : public MainWindowFixture {
 protected:
  std::string path;

  void SetUp() override {
    MainWindowFixture::SetUp();
    path = QDir(dir.path()).filePath("castle.zbd").toStdString();
    w->file_watch()->set_timing(quick_timing);
  }
  void write(const std::vector<int>& flags) { put_file(path, set_bytes(set_of(flags))); }
  void open(const std::vector<int>& flags, int current) {
    write(flags);
    open_board_set_file(doc(), path);
    ASSERT_EQ(doc().current_file(), path);
    doc().go_to(current);
  }
  // What the window does when it is activated, and the wait for the file
  // to settle.
  void activate() {
    w->file_watch()->check();
    settle();
  }
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !w->file_watch()->settling(); }, 20000)); }
  std::vector<int> flags() {
    std::vector<int> f;
    for (const Board& b : doc().boards()) f.push_back(b.bonus_flags);
    return f;
  }
  // A real press and release on the board pane, through the window.
  QPoint on_pane() { return w->board_pane()->mapTo(w.get(), QPoint(3, 3)); }
  // A key through the active window's platform window, as the desktop
  // delivers keys, so that the items' shortcuts come first.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->windowHandle(), k, mods);
    QCoreApplication::processEvents();
  }
};

struct ReloadCase {
  std::vector<int> before;
  int current;
  std::vector<int> after;
  int current_after;
};

TEST_F(FileWatchTest, UnmodifiedDocumentReloadsAsOneUndoableStepKeepingThePosition) {
  for (const ReloadCase& c : std::vector<ReloadCase>{
           {{1, 2, 3, 4, 5}, 3, {11, 12, 13, 14, 15}, 3},  // same count
           {{1, 2, 3, 4, 5}, 4, {11, 12}, 1},              // fewer: clamped
           {{1, 2}, 1, {11, 12, 13, 14, 15, 16}, 1},       // more
       }) {
    SCOPED_TRACE(c.current);
    open(c.before, c.current);
    const int steps = doc().history().count();
    write(c.after);
    activate();
    EXPECT_EQ(flags(), c.after);
    EXPECT_EQ(doc().board_index(), c.current_after);
    EXPECT_EQ(w->status_part0()->text().toStdString(), "Board " + std::to_string(c.current_after));
    EXPECT_FALSE(doc().modified());
    EXPECT_EQ(script.current_title, clean_title);
    EXPECT_EQ(doc().history().count(), steps + 1);
    // Undo: the set before, as unsaved changes; redo: the file's again.
    w->dispatch(IDM_UNDO);
    EXPECT_EQ(flags(), c.before);
    EXPECT_EQ(doc().board_index(), c.current);
    EXPECT_EQ(script.current_title, modified_title);
    w->dispatch(IDM_REDO);
    EXPECT_EQ(flags(), c.after);
    EXPECT_FALSE(doc().modified());
  }
  // The same bytes written again are no change.
  const int steps = doc().history().count();
  write(flags());
  activate();
  EXPECT_EQ(doc().history().count(), steps);
  EXPECT_TRUE(script.log.empty());
}

// Pasted cells not yet dropped float on over the board the file holds now:
// the reload is the file's, the paste still the user's to drop, as one
// step over the reloaded board.
TEST_F(FileWatchTest, PastedCellsFloatOnOverTheReloadedBoard) {
  open({1, 2, 3}, 1);
  const CellBlock block{2, 1, {0x21, 0x22}};
  doc().selection().float_cells(block, {3, 4});
  write({11, 12, 13});
  activate();
  EXPECT_EQ(flags(), (std::vector<int>{11, 12, 13}));
  EXPECT_FALSE(doc().modified());
  ASSERT_TRUE(doc().selection().floating());
  EXPECT_EQ(doc().selection().floating_cells()->at, (CellPos{3, 4}));
  const int steps = doc().history().count();
  key(Qt::Key_Return);
  EXPECT_FALSE(doc().selection().floating());
  EXPECT_EQ(*doc().current_board(), put_cells(set_of({11, 12, 13})[1], block, {3, 4}));
  EXPECT_EQ(doc().history().count(), steps + 1);
  EXPECT_TRUE(doc().modified());
  w->dispatch(IDM_UNDO);
  EXPECT_EQ(*doc().current_board(), set_of({11, 12, 13})[1]);
  EXPECT_FALSE(doc().modified());
}

// Keep Mine keeps the boards and is not asked again about that version, but
// the next Save still asks before writing over it.
TEST_F(FileWatchTest, UnsavedChangesAskReloadOrKeepMine) {
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload);
    script.log.clear();
    open({1, 2, 3}, 2);
    doc().insert_board();
    const std::vector<int> mine = flags();
    write({7, 8});
    script.answers = {reload ? "Reload" : "Keep Mine"};
    activate();
    EXPECT_EQ(script.log, std::vector<std::string>{reload_question});
    ASSERT_EQ(script.questions.size(), reload ? 1u : 2u);
    EXPECT_EQ(script.questions.back().caption, file_changed_caption);
    if (reload) {
      EXPECT_EQ(flags(), (std::vector<int>{7, 8}));
      EXPECT_EQ(doc().board_index(), 1);
      EXPECT_FALSE(doc().modified());
      // The changes are one undo away.
      w->dispatch(IDM_UNDO);
      EXPECT_EQ(flags(), mine);
      EXPECT_TRUE(doc().modified());
      continue;
    }
    EXPECT_EQ(flags(), mine);
    EXPECT_EQ(script.current_title, modified_title);
    // The change is seen: no second question.
    activate();
    EXPECT_EQ(script.log, std::vector<std::string>{reload_question});
    w->dispatch(IDM_UNDO);  // back to the boards as loaded: still unsaved
    EXPECT_TRUE(doc().modified());
    // Ctrl+S asks before writing over the other program's boards; No keeps
    // them, and asks again at the next Save, where Yes writes.
    script.answers = {"No", "Yes"};
    for (int i = 0; i < 2; ++i) key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(script.log, (std::vector<std::string>{reload_question, overwrite_question, overwrite_question}));
    EXPECT_EQ(file_bytes(path), set_bytes(doc().boards()));
    EXPECT_FALSE(doc().modified());
  }
}

TEST_F(FileWatchTest, AFileGoneOrNoLongerABoardSetKeepsTheDocumentToBeSavedAgain) {
  const std::string elsewhere = QDir(dir.path()).filePath("moved.zbd").toStdString();
  struct Case {
    const char* what;
    void (*lose)(const std::string& path, const std::string& elsewhere);
  };
  for (const Case& c : {
           Case{"deleted", [](const std::string& p, const std::string&) { QFile::remove(QString::fromStdString(p)); }},
           Case{"renamed",
                [](const std::string& p, const std::string& e) {
                  QFile::remove(QString::fromStdString(e));
                  QFile::rename(QString::fromStdString(p), QString::fromStdString(e));
                }},
           Case{"cut short", [](const std::string& p, const std::string&) { put_file(p, "\x03"); }},
       }) {
    SCOPED_TRACE(c.what);
    open({1, 2, 3}, 1);
    c.lose(path, elsewhere);
    activate();
    EXPECT_EQ(flags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc().current_file(), path);
    EXPECT_EQ(script.current_title, modified_title);
    // Undo has nothing to take back to a saved state.
    EXPECT_FALSE(doc().history().canUndo());
    w->dispatch(IDM_SAVE);
    EXPECT_EQ(file_bytes(path), set_bytes(set_of({1, 2, 3})));
    EXPECT_EQ(script.current_title, clean_title);
    EXPECT_TRUE(script.log.empty());
  }
}

// The mark a file that went away left is the watch's own: when the file
// comes back it is reloaded without a question, and the mark goes. A
// change of the user's in between makes the changes the user's.
TEST_F(FileWatchTest, AFileThatComesBackLateIsReloadedWithoutAQuestionUnlessTheUserChangedSomething) {
  for (const bool user_changed : {false, true}) {
    SCOPED_TRACE(user_changed);
    script.log.clear();
    open({1, 2, 3}, 1);
    QFile::remove(QString::fromStdString(path));
    activate();
    ASSERT_EQ(script.current_title, modified_title);
    if (user_changed) doc().insert_board();
    const std::vector<int> mine = flags();
    write({4, 5});
    // Seen by the watch on the folder, without an activation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flags() == std::vector<int>{4, 5} || !script.log.empty(); }, 20000));
    settle();
    if (user_changed) {
      EXPECT_EQ(script.log, std::vector<std::string>{reload_question});
      EXPECT_EQ(flags(), mine);
      continue;
    }
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(script.current_title, clean_title);
    EXPECT_FALSE(doc().modified());
  }
}

TEST_F(FileWatchTest, SaveAsksBeforeWritingOverAFileChangedSinceItWasLoaded) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    script.log.clear();
    open({1, 2, 3}, 0);
    doc().delete_board();
    // Changed with the same size, at once: the bytes tell it.
    write({4, 5, 6});
    script.answers = {yes ? "Yes" : "No"};
    EXPECT_EQ(save_board_set(doc(), env), yes);
    EXPECT_EQ(script.log, std::vector<std::string>{overwrite_question});
    EXPECT_EQ(file_bytes(path), set_bytes(set_of(yes ? std::vector<int>{2, 3} : std::vector<int>{4, 5, 6})));
    EXPECT_EQ(doc().modified(), !yes);
  }
  // Declined, the other program's version is asked about at the next Save
  // again; once saved over, no more.
  script.log.clear();
  doc().insert_board();
  script.answers = {"Yes"};
  EXPECT_TRUE(save_board_set(doc(), env));
  EXPECT_EQ(script.log, std::vector<std::string>{overwrite_question});
  doc().insert_board();
  EXPECT_TRUE(save_board_set(doc(), env));
  EXPECT_EQ(script.log.size(), 1u);
}

// The watcher itself, through two whole replacements of the file (write
// beside it, rename over it), each of which drops the watch it had.
TEST_F(FileWatchTest, TheWatcherSeesReplacementsOfTheFile) {
  open({1, 2}, 0);
  for (const std::vector<int>& next : {std::vector<int>{3, 4, 5}, std::vector<int>{6}}) {
    const std::string beside = path + ".new";
    put_file(beside, set_bytes(set_of(next)));
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(beside), QString::fromStdString(path)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flags() == next; }, 10000));
  }
  EXPECT_FALSE(doc().modified());
}

// Another program writing in steps, on its own thread, with the editor's
// own timing: it empties the file (or deletes it), pauses half a second,
// then writes its boards. An unchanged document is never marked and
// nothing is asked; it is reloaded once, with the new boards. With unsaved
// changes the question comes once, about the new boards.
TEST_F(FileWatchTest, AProgramWritingInStepsIsWaitedFor) {
  w->file_watch()->set_timing({});
  struct Writer {
    const char* what;
    bool deletes;
  };
  for (const Writer& writer : {Writer{"empties the file", false}, Writer{"deletes the file", true}}) {
    for (const bool unsaved : {false, true}) {
      SCOPED_TRACE(std::string(writer.what) + (unsaved ? ", unsaved changes" : ""));
      script.log.clear();
      open({1, 2, 3}, 2);
      if (unsaved) doc().set_bonus_flags(9);
      const std::string before_title = script.current_title;
      const int steps = doc().history().count();
      std::atomic<bool> done = false;
      std::thread other([&] {
        if (writer.deletes)
          QFile::remove(QString::fromStdString(path));
        else
          put_file(path, "");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        write({21, 22, 23, 24});
        done = true;
      });
      script.answers = {"Reload"};
      bool marked = false;
      bool asked_early = false;
      // Watched without an activation, as when the editor is in the
      // background; the title is looked at all the while.
      QElapsedTimer waited;
      waited.start();
      while ((!done || flags() != std::vector<int>{21, 22, 23, 24}) && waited.elapsed() < 20000) {
        QTest::qWait(5);
        marked |= !unsaved && script.current_title != clean_title;
        asked_early |= !done && !script.log.empty();
      }
      other.join();
      settle();
      EXPECT_FALSE(marked);
      EXPECT_FALSE(asked_early);
      EXPECT_EQ(script.log, unsaved ? std::vector<std::string>{reload_question} : std::vector<std::string>{});
      EXPECT_EQ(flags(), (std::vector<int>{21, 22, 23, 24}));
      EXPECT_EQ(doc().history().count(), steps + 1);  // one reload
      EXPECT_EQ(script.current_title, clean_title);
      EXPECT_EQ(before_title, unsaved ? modified_title : clean_title);
    }
  }
}

// A reload or a question never cuts into a stroke or a drag: it waits for
// the button's release, and then comes at once. A click of the Pick tool
// changes nothing, so the reload of an unchanged document is what waits; a
// brush stroke is a change of the user's, and the question waits.
TEST_F(FileWatchTest, TheQuestionAndTheReloadWaitForTheButtonsRelease) {
  for (const bool unsaved : {false, true}) {
    SCOPED_TRACE(unsaved);
    script.log.clear();
    open({1, 2, 3}, 0);
    key(unsaved ? Qt::Key_B : Qt::Key_I);
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, on_pane());
    ASSERT_EQ(doc().stroke_open(), unsaved);
    ASSERT_EQ(doc().modified(), unsaved);
    write({7, 8});
    w->file_watch()->check();
    QTest::qWait(quick_timing.quiet_ms * 5);
    EXPECT_TRUE(w->file_watch()->settling());
    EXPECT_TRUE(script.log.empty());
    EXPECT_NE(flags(), (std::vector<int>{7, 8}));
    script.answers = {"Reload"};
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, on_pane());
    settle();
    EXPECT_EQ(script.log, unsaved ? std::vector<std::string>{reload_question} : std::vector<std::string>{});
    EXPECT_EQ(flags(), (std::vector<int>{7, 8}));
    EXPECT_FALSE(doc().modified());
  }
}

// The real question: its own caption, Keep Mine the default, and Alt+R and
// Alt+K answer it.
TEST_F(FileWatchTest, TheQuestionHasItsOwnCaptionAndKeys) {
  struct QtQuestions {
    platform::Backend& scripted;
    explicit QtQuestions(platform::Backend& b) : scripted(b) { platform::install(&platform::qt_backend()); }
    ~QtQuestions() { platform::install(&scripted); }
  } real(script);
  struct Case {
    Qt::Key key;
    bool reloaded;
  };
  for (const Case& c : {Case{Qt::Key_K, false}, Case{Qt::Key_R, true}}) {
    open({1, 2, 3}, 0);
    doc().insert_board();
    write({7, 8});
    QString caption, default_text;
    when_modal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      default_text = box->defaultButton()->text();
      // Through the box's platform window once it is active, as the desktop
      // delivers keys, so that the buttons' shortcuts see them.
      if (!QTest::qWaitForWindowActive(box)) box->reject();
      QTest::keyClick(box->windowHandle(), c.key, Qt::AltModifier);
      // A key that answered nothing leaves the box open: closed here, the
      // checks below tell.
      QTimer::singleShot(500, box, &QMessageBox::reject);
    });
    activate();
    EXPECT_EQ(caption, file_changed_caption);
    EXPECT_EQ(default_text, "&Keep Mine");
    EXPECT_EQ(flags() == (std::vector<int>{7, 8}), c.reloaded);
    EXPECT_EQ(doc().modified(), !c.reloaded);
  }
}

}  // namespace
