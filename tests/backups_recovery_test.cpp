// Backups and recovery on the real main window: Save keeps the replaced
// version and still saves when it cannot, File > Restore Backup... opens a
// version as the file's modified document, the recovery copy follows the
// unsaved changes, and the copy of a run killed outright is offered and
// recovered byte for byte at the next start.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sstream>
#ifndef _WIN32
#include <csignal>
#endif

#include "tests/modal_support.h"
#include "tests/child_process.h"
#include "tests/file_size_cap.h"
#include "tests/file_support.h"
#include "tests/main_window_fixture.h"

#include "commands/backup_commands.h"
#include "keeping/backup_store.h"
#include "keeping/board_snapshot.h"
#include "window/commands.h"
#include "keeping/recovery_hooks.h"
#include "dialogs/restore_backup_dialog.h"

namespace {


class BackupsTest : public MainWindowFixture {
 protected:
  std::string file;

  int count() { return doc().count(); }
  void SetUp() override {
    MainWindowFixture::SetUp();
    file = dir.filePath("castle.zbd").toStdString();
  }
  // Saves the current set as the document's file, `boards` boards long.
  void save_with(int boards) {
    while (count() < boards) w->dispatch(IDM_APPEND);
    if (doc().current_file().empty()) {
      script.file_answers = {platform::FileChoice{file, 1}};
      ASSERT_TRUE(save_board_set_as(doc(), env));
    } else {
      ASSERT_TRUE(save_board_set(doc(), env));
    }
  }
  QList<Backup> backups() const { return env.backups().list(QString::fromStdString(file)); }
};

TEST_F(BackupsTest, SaveKeepsTheVersionItReplacesAndANewFileKeepsNone) {
  save_with(2);  // a new file: nothing replaced
  EXPECT_TRUE(backups().isEmpty());
  const std::string two = *file_bytes(file);
  save_with(3);
  ASSERT_EQ(backups().size(), 1);
  EXPECT_EQ(backups().front().board_count, 2);
  EXPECT_EQ(file_bytes(backups().front().path.toStdString()), two);
  EXPECT_EQ(file_bytes(file), saved_bytes());
}

TEST_F(BackupsTest, ABackupThatCannotBeKeptNeverStopsTheSave) {
  save_with(1);
  // The window's backups folder is a file: nothing can be made under it.
  const QString blocked = env.data_dir + "/backups";
  ASSERT_FALSE(QFileInfo::exists(blocked));
  put_file(blocked.toStdString(), "x");
  w->dispatch(IDM_APPEND);
  w->dispatch(IDM_SAVE);
  EXPECT_EQ(file_bytes(file), saved_bytes());
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(w->statusBar()->currentMessage(), msg_no_backup_kept);
  EXPECT_TRUE(script.errors.empty());
}

// A data folder without room for the backup (a cap on the size of the
// files this process writes: room for the new one-board file, not for the
// backup of the three-board one): the file is saved all the same, the
// status bar says no backup was kept, and Restore offers nothing broken.
TEST_F(BackupsTest, AFullDataFolderKeepsNoBackupAndSaysSo) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  save_with(3);
  script.answers = {"No"};
  w->dispatch(IDM_NEW);
  script.file_answers = {platform::FileChoice{file, 1}};
  {
    const FileSizeLimit room(200);
    ASSERT_TRUE(save_board_set_as(doc(), env));
  }
  EXPECT_EQ(file_bytes(file), saved_bytes());
  EXPECT_EQ(w->statusBar()->currentMessage(), msg_no_backup_kept);
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_TRUE(QDir(env.backups().folder_for(QString::fromStdString(file))).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(script.errors.empty());
}

// Ctrl+S on a document without changes writes the same bytes again: the
// version kept last is not kept again, and older ones are not pushed out.
TEST_F(BackupsTest, SavingAnUnchangedDocumentKeepsNoFurtherBackup) {
  for (int boards = 1; boards <= 3; ++boards) save_with(boards);  // versions of 1 and 2 boards
  // Through the active window's platform window, as the desktop delivers
  // keys, so that the items' shortcuts see them.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  for (int i = 0; i < 3; ++i) QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  const QList<Backup> kept = backups();
  ASSERT_EQ(kept.size(), 3);  // 1 and 2 boards, then the 3 that the first Ctrl+S replaced
  EXPECT_EQ(kept[0].board_count, 3);
  EXPECT_EQ(kept[1].board_count, 2);
  EXPECT_EQ(kept[2].board_count, 1);
  EXPECT_EQ(file_bytes(file), saved_bytes());
}

TEST_F(BackupsTest, RestoreOpensTheChosenVersionAsTheFilesModifiedDocument) {
  save_with(1);
  save_with(2);
  save_with(3);
  save_with(4);  // backups of 3, 2 and 1 boards, newest first
  const std::string on_disk = *file_bytes(file);
  when_modal([](QWidget* modal) {
    auto* dialog = qobject_cast<RestoreBackupDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->list->count(), 3);
    EXPECT_TRUE(dialog->list->item(1)->text().endsWith("2 boards"));
    QTest::keyClick(dialog->list, Qt::Key_Down);
    QTest::keyClick(dialog->list, Qt::Key_Return);
  });
  w->dispatch(IDM_RESTORE_BACKUP);
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(doc().current_file(), file);
  EXPECT_EQ(file_bytes(file), on_disk);  // nothing written until Save
  EXPECT_EQ(w->status_part1()->text(), "2 Boards Total");
  // Undo never reaches a state that claims to be the saved file.
  for (int i = 0; i < 10 && doc().history().canUndo(); ++i) w->dispatch(IDM_UNDO);
  EXPECT_TRUE(doc().modified());
  // Escape restores nothing; with unsaved changes the prompt comes first.
  when_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  w->dispatch(IDM_RESTORE_BACKUP);
  EXPECT_EQ(count(), 2);
}

TEST_F(BackupsTest, TheDialogListsDateTimeAndBoardCountAndKnowsWhenThereAreNone) {
  RestoreBackupDialog none({}, w.get());
  EXPECT_EQ(none.list->count(), 0);
  EXPECT_FALSE(none.restore_button->isEnabled());
  EXPECT_FALSE(none.chosen());
  const QDateTime when(QDate(2026, 12, 16), QTime(14, 32, 5));
  const Backup one{"/b/one.zbd", when, when, 1};
  const Backup many{"/b/many.zbd", when, when, 65535};
  EXPECT_EQ(backup_row_text(one), "2026-12-16  14:32:05    1 board");
  EXPECT_EQ(backup_row_text(many), "2026-12-16  14:32:05    65535 boards");
  RestoreBackupDialog two({many, one}, w.get());
  EXPECT_EQ(two.chosen(), "/b/many.zbd");  // the newest is selected
  // A double click takes the row clicked.
  two.show();
  QListWidget* list = two.list;
  const QRect row = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(two.result(), QDialog::Accepted);
  EXPECT_EQ(two.chosen(), "/b/one.zbd");
}

class RecoveryTest : public MainWindowFixture {
 protected:
  QTemporaryDir data;
  static constexpr KeeperTiming quick{.quiet_ms = 20, .longest_ms = 1000, .least_gap_ms = 0};

  static bool has_copy(RecoveryHooks& hooks) {
    hooks.store().wait();
    return QFile::exists(RecoveryStore::copy_file(hooks.store().slot()));
  }

  // editor_child's "ready PID CURRENT"; a pid of 0 when it never came.
  struct Ready {
    long long pid = 0;
    int current = -1;
  };
  static Ready wait_ready(PipedChild& child) {
    Ready ready;
    if (!child.started()) return ready;
    std::string out;
    if (const auto line = read_until_line(child, out, "ready "))
      std::istringstream(line->substr(6)) >> ready.pid >> ready.current;
    return ready;
  }
};

TEST_F(RecoveryTest, TheCopyFollowsTheUnsavedChanges) {
  RecoveryHooks hooks(doc(), data.path(), quick);
  const std::string file = dir.filePath("castle.zbd").toStdString();
  w->dispatch(IDM_APPEND);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == 1; }, 10000));
  EXPECT_TRUE(has_copy(hooks));
  // Saved: gone.
  script.file_answers = {platform::FileChoice{file, 1}};
  w->dispatch(IDM_SAVEAS);
  EXPECT_FALSE(has_copy(hooks));
  // An edit undone back to the saved state: gone again.
  w->dispatch(IDM_APPEND);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == 2; }, 10000));
  EXPECT_TRUE(has_copy(hooks));
  w->dispatch(IDM_UNDO);
  EXPECT_FALSE(doc().modified());
  EXPECT_FALSE(has_copy(hooks));
  // New and Open after a change: gone.
  w->dispatch(IDM_APPEND);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == 3; }, 10000));
  script.answers = {"No"};
  w->dispatch(IDM_NEW);
  EXPECT_FALSE(has_copy(hooks));
  w->dispatch(IDM_APPEND);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == 4; }, 10000));
  script.answers = {"No"};
  script.file_answers = {platform::FileChoice{file, 1}};
  w->dispatch(IDM_OPEN);
  EXPECT_EQ(doc().current_file(), file);
  EXPECT_FALSE(has_copy(hooks));
}

// The window's own copy, in the user's data folder at the usual pace: a
// stroke still under way is unsaved work already.
TEST_F(RecoveryTest, TheWindowKeepsACopyOfAStrokeNotYetEnded) {
  RecoveryHooks& own = w->recovery();
  QTest::mousePress(w->board_pane(), Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_TRUE(doc().stroke_open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return own.keeper().copies() == 1; }, 10000));
  EXPECT_TRUE(has_copy(own));
  EXPECT_EQ(doc().history().count(), 0);
  QTest::mouseRelease(w->board_pane(), Qt::LeftButton, {}, QPoint(2, 2));
  w->dispatch(IDM_UNDO);
  EXPECT_FALSE(doc().modified());
  EXPECT_FALSE(has_copy(own));
}

// Pasted cells not yet dropped are work to keep, though no step holds them
// yet: the copy has them on their board, where Enter would drop them, and
// goes when they go with nothing else unsaved.
TEST_F(RecoveryTest, TheCopyHoldsPastedCellsNotYetDropped) {
  RecoveryHooks hooks(doc(), data.path(), quick);
  ASSERT_FALSE(doc().modified());
  const std::string saved = set_bytes(doc().boards());
  const CellBlock block{2, 1, {0x21, 0x22}};
  for (const CellPos at : {CellPos{3, 4}, CellPos{8, 0}}) {  // the second half off the board
    SCOPED_TRACE(at.x);
    const int copies = hooks.keeper().copies();
    doc().selection().float_cells(block, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == copies + 1; }, 10000));
    hooks.store().wait();
    std::vector<Board> shown = doc().boards();
    Board& board = shown.at(static_cast<std::size_t>(doc().board_index()));
    board = put_cells(board, block, at);
    QByteArray kept;
    {
      // Closed before the cells go: Windows removes no file that is open.
      QFile copy(RecoveryStore::copy_file(hooks.store().slot()));
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
      kept = copy.readAll();
    }
    EXPECT_TRUE(kept.endsWith(QByteArray::fromStdString(set_bytes(shown))));
    // The set itself is unchanged until they are dropped.
    EXPECT_EQ(set_bytes(doc().boards()), saved);
    EXPECT_FALSE(doc().modified());
    // Taken away again: nothing is unsaved, no copy is left.
    ASSERT_TRUE(doc().selection().empty_cells());
    EXPECT_FALSE(has_copy(hooks));
  }
}

TEST_F(RecoveryTest, TheOfferNamesTheFileAndTheTimeWithTheDateWhenNotTodayOrAnUntitledSet) {
  const QDateTime at(QDate(2026, 12, 16), QTime(14, 32));
  struct Case {
    QString document;
    QDate today;
    std::string text;
  };
  for (const Case& c : {
           Case{"/home/me/castle.zbd", at.date(), "Zelm-Ed found unsaved changes to castle.zbd from 14:32. Recover them?"},
           Case{"", at.date(), "Zelm-Ed found unsaved changes to an untitled board set from 14:32. Recover them?"},
           Case{"/home/me/castle.zbd", at.date().addDays(1),
                "Zelm-Ed found unsaved changes to castle.zbd from 2026-12-16 14:32. Recover them?"},
           Case{"/home/me/castle.zbd", at.date().addDays(3),
                "Zelm-Ed found unsaved changes to castle.zbd from 2026-12-16 14:32. Recover them?"},
           Case{"/home/me/castle.zbd", at.date().addYears(1),
                "Zelm-Ed found unsaved changes to castle.zbd from 2026-12-16 14:32. Recover them?"},
       }) {
    EXPECT_EQ(recovery_offer_text({"", c.document, at}, c.today), c.text);
  }
  // Today's copy, as the offer at a start shows it.
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_EQ(recovery_offer_text({"", "/c.zbd", now}),
            "Zelm-Ed found unsaved changes to c.zbd from " + now.toString("HH:mm").toStdString() + ". Recover them?");
}

// Copies that no version of this editor can read are kept aside and named
// in one message at the start that finds them, and never again.
TEST_F(RecoveryTest, CopiesThatCannotBeReadAreNamedOnce) {
  const QString slot = data.filePath("recovery/left-by-a-crash");
  ASSERT_TRUE(QDir().mkpath(slot));
  QFile damaged(RecoveryStore::copy_file(slot));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("ZRC9 from a later version");
  damaged.close();
  for (int start = 0; start < 2; ++start) {
    RecoveryHooks hooks(doc(), data.path(), quick);
    hooks.offer_leftovers();
  }
  ASSERT_EQ(script.log.size(), 1u);
  EXPECT_EQ(script.errors.front(),
            std::string(msg_copies_kept_aside) + "\n\n" + QDir::toNativeSeparators(slot).toStdString());
  EXPECT_TRUE(QFile::exists(RecoveryStore::copy_file(slot)));
}

// While no copy can be written (a cap on the size of the files this process
// writes), the status bar says so once; it is not said again while copies
// keep failing, and goes once one is kept.
TEST_F(RecoveryTest, ACopyThatCannotBeKeptIsSaidOnceInTheStatusBar) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  RecoveryHooks hooks(doc(), data.path(), quick);
  auto change_and_copy = [&](int copies) {
    w->dispatch(IDM_APPEND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == copies; }, 10000));
    hooks.store().wait();
    QTest::qWait(20);
  };
  {
    const FileSizeLimit full(0);
    change_and_copy(1);
    EXPECT_EQ(w->statusBar()->currentMessage(), msg_no_recovery_copy);
    w->statusBar()->clearMessage();
    change_and_copy(2);
    EXPECT_EQ(w->statusBar()->currentMessage(), "");
  }
  w->statusBar()->showMessage(msg_no_recovery_copy);
  change_and_copy(3);
  EXPECT_EQ(w->statusBar()->currentMessage(), "");
  EXPECT_TRUE(has_copy(hooks));
}

// An editor killed outright after its changes were kept: the next start
// offers them; No keeps them for one more start, Yes recovers them byte for
// byte as the modified document of their file.
TEST_F(RecoveryTest, AKilledEditorsChangesAreOfferedAndRecoveredByteForByte) {
  const std::string file = dir.filePath("castle.zbd").toStdString();
  put_file(file, saved_bytes());  // one blank board
  const std::string expected = dir.filePath("expected").toStdString();
  int edited = -1;
  {
    PipedChild child(ZELM_EDITOR_CHILD, {data.path().toStdString(), file, expected, "kill"});
    const Ready ready = wait_ready(child);
    ASSERT_TRUE(ready.pid > 0) << "the child did not get ready";
    edited = ready.current;
    child.kill();
    ASSERT_TRUE(child.wait().killed);
  }
  const std::string bytes = *file_bytes(expected);
  const std::string before = saved_bytes();
  {
    RecoveryHooks declined(doc(), data.path(), quick);
    script.answers = {"No"};
    declined.offer_leftovers();
    ASSERT_EQ(script.log.size(), 1u);
    EXPECT_TRUE(script.log[0].starts_with("question: Zelm-Ed found unsaved changes to castle.zbd from "));
    EXPECT_EQ(saved_bytes(), before);
  }
  RecoveryHooks next(doc(), data.path(), quick);
  script.answers = {"Yes"};
  next.offer_leftovers();
  EXPECT_EQ(script.log.size(), 2u);
  EXPECT_EQ(saved_bytes(), bytes);
  EXPECT_EQ(doc().current_file(), file);
  EXPECT_TRUE(doc().modified());
  // At the board that was being edited, not the last.
  ASSERT_LT(edited, doc().count() - 1);
  EXPECT_EQ(doc().board_index(), edited);
  EXPECT_EQ(w->status_part0()->text(), QString("Board %1").arg(edited));
  EXPECT_EQ(file_bytes(file), before);  // the file itself is untouched
  // The recovered work is this run's copy now; the old slot is gone.
  EXPECT_TRUE(has_copy(next));
  EXPECT_EQ(QDir(data.filePath("recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

#ifndef _WIN32
// A logout, a closed terminal or Ctrl+C ends the editor a moment after an
// edit, long before a copy was due: the copy is written first, the editor
// ends by that signal, and the next start offers the changes whole.
TEST_F(RecoveryTest, AnEndingSignalKeepsTheCopyFirst) {
  const std::string file = dir.filePath("castle.zbd").toStdString();
  put_file(file, saved_bytes());
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    QTemporaryDir run_data;
    const std::string expected = dir.filePath("expected").toStdString();
    PipedChild child(ZELM_EDITOR_CHILD, {run_data.path().toStdString(), file, expected, "signal"});
    const Ready ready = wait_ready(child);
    ASSERT_TRUE(ready.pid > 0) << "the child did not get ready";
    ::kill(static_cast<pid_t>(ready.pid), sig);
    const PipedChild::Exit exit = child.wait();
    EXPECT_FALSE(exit.killed);
    EXPECT_EQ(exit.code, -1);  // ended by the signal, not an exit of its own
    RecoveryHooks next(doc(), run_data.path() + "/zelm-ed", quick);
    script.answers = {"Yes"};
    script.log.clear();
    next.offer_leftovers();
    ASSERT_EQ(script.log.size(), 1u);
    EXPECT_EQ(saved_bytes(), *file_bytes(expected));
    EXPECT_EQ(doc().board_index(), ready.current);
    script.answers = {"No"};
    w->dispatch(IDM_NEW);
  }
}
#endif

}  // namespace
