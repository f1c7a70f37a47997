// Backups and recovery on the real main window: Save keeps the replaced
// version and still saves when it cannot, File > Restore Backup... opens a
// version as the file's modified document, the recovery copy follows the
// unsaved changes, and the copy of a run killed outright is offered and
// recovered byte for byte at the next start.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/modal_support.h"
#include "tests/child_process.h"
#include "tests/file_support.h"
#include "tests/main_window_fixture.h"

#include "shell/backup_commands.h"
#include "shell/backup_store.h"
#include "shell/board_snapshot.h"
#include "shell/commands.h"
#include "shell/data_folder.h"
#include "shell/recovery_hooks.h"
#include "shell/restore_backup_dialog.h"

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
      ASSERT_TRUE(save_board_set_as(doc()));
    } else {
      ASSERT_TRUE(save_board_set(doc()));
    }
  }
  QList<Backup> backups() const { return BackupStore().list(QString::fromStdString(file)); }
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

#ifndef _WIN32
TEST_F(BackupsTest, ABackupThatCannotBeKeptNeverStopsTheSave) {
  save_with(1);
  // A data folder that is a file: nothing can be made under it.
  const QString blocked = dir.filePath("blocked");
  put_file(blocked.toStdString(), "x");
  const QByteArray old_home = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());
  w->dispatch(IDM_APPEND);
  w->dispatch(IDM_SAVE);
  qputenv("XDG_DATA_HOME", old_home);
  EXPECT_EQ(file_bytes(file), saved_bytes());
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(w->statusBar()->currentMessage(), msg_no_backup_kept);
  EXPECT_TRUE(script.errors.empty());
}
#endif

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
  EXPECT_EQ(w->status_part1->text(), "2 Boards Total");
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
  script.prompt_answers = {platform::Answer::No};
  w->dispatch(IDM_NEW);
  EXPECT_FALSE(has_copy(hooks));
  w->dispatch(IDM_APPEND);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() == 4; }, 10000));
  script.prompt_answers = {platform::Answer::No};
  script.file_answers = {platform::FileChoice{file, 1}};
  w->dispatch(IDM_OPEN);
  EXPECT_EQ(doc().current_file(), file);
  EXPECT_FALSE(has_copy(hooks));
}

// The window's own copy, in the user's data folder at the usual pace: a
// stroke still under way is unsaved work already.
TEST_F(RecoveryTest, TheWindowKeepsACopyOfAStrokeNotYetEnded) {
  RecoveryHooks& own = w->recovery();
  QTest::mousePress(w->board_pane, Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_TRUE(doc().stroke_open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return own.keeper().copies() == 1; }, 10000));
  EXPECT_TRUE(has_copy(own));
  EXPECT_EQ(doc().history().count(), 0);
  QTest::mouseRelease(w->board_pane, Qt::LeftButton, {}, QPoint(2, 2));
  w->dispatch(IDM_UNDO);
  EXPECT_FALSE(doc().modified());
  EXPECT_FALSE(has_copy(own));
}

TEST_F(RecoveryTest, TheOfferNamesTheFileAndTheTimeOrAnUntitledSet) {
  const QDateTime at(QDate(2026, 12, 16), QTime(14, 32));
  EXPECT_EQ(recovery_offer_text({"", "/home/me/castle.zbd", at}),
            "Zelm-Ed found unsaved changes to castle.zbd from 14:32. Recover them?");
  EXPECT_EQ(recovery_offer_text({"", "", at}),
            "Zelm-Ed found unsaved changes to an untitled board set from 14:32. Recover them?");
}

// An editor killed outright after its changes were kept: the next start
// offers them; No keeps them for one more start, Yes recovers them byte for
// byte as the modified document of their file.
TEST_F(RecoveryTest, AKilledEditorsChangesAreOfferedAndRecoveredByteForByte) {
  const std::string file = dir.filePath("castle.zbd").toStdString();
  put_file(file, saved_bytes());  // one blank board
  const std::string expected = dir.filePath("expected").toStdString();
  {
    PipedChild child(ZELM_EDITOR_CHILD, {data.path().toStdString(), file, expected});
    ASSERT_TRUE(child.started());
    std::string out;
    while (out.find("ready") == std::string::npos && child.read_some(out)) {
    }
    ASSERT_NE(out.find("ready"), std::string::npos) << out;
    child.kill();
    ASSERT_TRUE(child.wait().killed);
  }
  const std::string bytes = *file_bytes(expected);
  const std::string before = saved_bytes();
  {
    RecoveryHooks declined(doc(), data.path(), quick);
    script.yes_no_answers = {platform::Answer::No};
    declined.offer_leftovers();
    ASSERT_EQ(script.log.size(), 1u);
    EXPECT_TRUE(script.log[0].starts_with("question: Zelm-Ed found unsaved changes to castle.zbd from "));
    EXPECT_EQ(saved_bytes(), before);
  }
  RecoveryHooks next(doc(), data.path(), quick);
  script.yes_no_answers = {platform::Answer::Yes};
  next.offer_leftovers();
  EXPECT_EQ(script.log.size(), 2u);
  EXPECT_EQ(saved_bytes(), bytes);
  EXPECT_EQ(doc().current_file(), file);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(file_bytes(file), before);  // the file itself is untouched
  // The recovered work is this run's copy now; the old slot is gone.
  EXPECT_TRUE(has_copy(next));
  EXPECT_EQ(QDir(data.filePath("recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

}  // namespace
