// The open file changed by another program: reloaded when nothing is
// unsaved, asked about when something is, kept when it is gone, and Save
// asks before writing over it. The checks run as the window's activation
// runs them; one test waits for the watcher itself.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/main_window_fixture.h"

#include "shell/commands.h"
#include "shell/file_watch.h"

namespace {

const std::string reload_question =
    "question: castle.zbd was changed by another program. Reload it and lose your changes? [Reload/Keep Mine]";
const std::string overwrite_question =
    "question: castle.zbd was changed by another program since you opened it. Save over it? [Yes/No]";
const std::string clean_title = "Zelm-Ed  -  castle.zbd";
const std::string modified_title = "Zelm-Ed  -  castle.zbd *";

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
  }
  void write(const std::vector<int>& flags) { put_file(path, set_bytes(set_of(flags))); }
  void open(const std::vector<int>& flags, int current) {
    write(flags);
    open_board_set_file(doc(), path);
    ASSERT_EQ(doc().current_file(), path);
    doc().go_to(current);
  }
  // What the window does when it is activated.
  void activate() { w->file_watch->check(); }
  std::vector<int> flags() {
    std::vector<int> f;
    for (const Board& b : doc().boards()) f.push_back(b.bonus_flags);
    return f;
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
    EXPECT_EQ(w->status_part0->text().toStdString(), "Board " + std::to_string(c.current_after));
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

TEST_F(FileWatchTest, UnsavedChangesAskReloadOrKeepMine) {
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload);
    script.log.clear();
    open({1, 2, 3}, 2);
    doc().insert_board();
    const std::vector<int> mine = flags();
    write({7, 8});
    script.question_answers = {reload};
    activate();
    EXPECT_EQ(script.log, std::vector<std::string>{reload_question});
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
    // The change is seen: no second question, and Save writes over it unasked.
    activate();
    w->dispatch(IDM_UNDO);  // back to the boards as loaded: still unsaved
    EXPECT_TRUE(doc().modified());
    w->dispatch(IDM_SAVE);
    EXPECT_EQ(script.log, std::vector<std::string>{reload_question});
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

TEST_F(FileWatchTest, SaveAsksBeforeWritingOverAFileChangedSinceItWasLoaded) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    script.log.clear();
    open({1, 2, 3}, 0);
    doc().delete_board();
    // Changed with the same size, at once: the bytes tell it.
    write({4, 5, 6});
    script.question_answers = {yes};
    EXPECT_EQ(save_board_set(doc()), yes);
    EXPECT_EQ(script.log, std::vector<std::string>{overwrite_question});
    EXPECT_EQ(file_bytes(path), set_bytes(set_of(yes ? std::vector<int>{2, 3} : std::vector<int>{4, 5, 6})));
    EXPECT_EQ(doc().modified(), !yes);
  }
  // Saved again, unchanged since: no question.
  script.log.clear();
  doc().insert_board();
  EXPECT_TRUE(save_board_set(doc()));
  EXPECT_TRUE(script.log.empty());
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

}  // namespace
