// Backups of replaced files: kept whole, ten at most per file, listed newest
// first with their board counts, apart for two files of one name, and a
// folder that cannot be written only says no.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "keeping/backup_store.h"
#include "tests/file_support.h"

namespace {

class BackupStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir data;
  QTemporaryDir docs;
  BackupStore store{data.path()};

  // A board set file of `count` boards, with a tail after them (which a
  // file may have) that tells the versions apart.
  static QByteArray board_set(int count, const QByteArray& tail = {}) {
    QByteArray bytes;
    bytes.append(static_cast<char>(count >> 8)).append(static_cast<char>(count & 0xFF));
    bytes.append(QByteArray(110 * count, '\xFF'));
    return bytes + tail;
  }
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = docs.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(BackupStoreTest, KeepsTheLastTenVersionsNewestFirstWithTheirBoardCounts) {
  QString file;
  // Counts above 255 show that both bytes of the count are read.
  for (int version = 1; version <= 11; ++version) {
    file = write("castle.zbd", board_set(version * 300, QByteArray::number(version)));
    ASSERT_TRUE(store.keep(file)) << version;
  }
  const QList<Backup> backups = store.list(file);
  ASSERT_EQ(backups.size(), BackupStore::versions_kept);
  for (int i = 0; i < backups.size(); ++i) {
    const int version = 11 - i;
    EXPECT_EQ(backups[i].board_count, version * 300);
    EXPECT_EQ(read(backups[i].path), board_set(version * 300, QByteArray::number(version)));
    if (i > 0) {
      EXPECT_GT(backups[i - 1].kept, backups[i].kept);
    }
  }
  // The oldest went from the disk too, not only from the list.
  EXPECT_EQ(QDir(store.folder_for(file)).entryList(QDir::Files).size(), BackupStore::versions_kept);
}

TEST_F(BackupStoreTest, BackupNamesAreSafeOnWindowsAndTheFolderNamesTheFile) {
  const QString file = write("castle.zbd", board_set(3));
  ASSERT_TRUE(store.keep(file));
  const QString folder = store.folder_for(file);
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("castle.zbd-"));
  for (const QString& name : QDir(folder).entryList(QDir::Files)) EXPECT_FALSE(name.contains(':')) << name.toStdString();
  // The version's own time is what the list shows as saved.
  EXPECT_EQ(store.list(file).front().saved, QFileInfo(file).lastModified());
}

TEST_F(BackupStoreTest, TwoFilesOfOneNameInTwoFoldersKeepTheirOwnBackups) {
  ASSERT_TRUE(QDir(docs.path()).mkpath("a") && QDir(docs.path()).mkpath("b"));
  const QString a = write("a/castle.zbd", board_set(1, "a"));
  const QString b = write("b/castle.zbd", board_set(2, "b"));
  ASSERT_TRUE(store.keep(a));
  ASSERT_TRUE(store.keep(b));
  EXPECT_NE(store.folder_for(a), store.folder_for(b));
  ASSERT_EQ(store.list(a).size(), 1);
  ASSERT_EQ(store.list(b).size(), 1);
  EXPECT_EQ(read(store.list(a).front().path), board_set(1, "a"));
  EXPECT_EQ(read(store.list(b).front().path), board_set(2, "b"));
}

// The list counts the boards that Restore opens: a file that counts no
// boards opens as one blank board.
TEST_F(BackupStoreTest, TheListCountsTheBoardsThatRestoreOpens) {
  QString file;
  for (int count : {0, 1, 3}) {
    file = write("castle.zbd", board_set(count, "v" + QByteArray::number(count)));
    ASSERT_TRUE(store.keep(file)) << count;
  }
  QList<int> counts;
  for (const Backup& backup : store.list(file)) counts << backup.board_count;
  EXPECT_EQ(counts, (QList<int>{3, 1, 1}));
}

TEST_F(BackupStoreTest, NothingToKeepOrNowhereToKeepItSaysNoAndThrowsNothing) {
  const QString file = write("castle.zbd", board_set(1));
  // A data folder that is a file: no folder can be made under it, for root too.
  const QString blocked = write("not-a-folder", "x");
  BackupStore nowhere(blocked);
  EXPECT_FALSE(nowhere.keep(file));
  EXPECT_TRUE(nowhere.list(file).isEmpty());
  // No file yet (a first Save As), or a folder in its place.
  EXPECT_FALSE(store.keep(docs.filePath("new.zbd")));
  EXPECT_FALSE(store.keep(docs.path()));
  // A file too short to hold a count is still kept, but Restore could not
  // open it: it is not offered.
  const QString stub = write("stub.zbd", "x");
  ASSERT_TRUE(store.keep(stub));
  EXPECT_EQ(QDir(store.folder_for(stub)).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(store.list(stub).isEmpty());
}

// A save of an unchanged document keeps no second copy of the version kept
// last, so that it pushes no older version out; a version like an older one
// but not the newest is kept again.
TEST_F(BackupStoreTest, AVersionLikeTheNewestKeptIsNotKeptAgain) {
  const QByteArray a = board_set(1, "a"), b = board_set(1, "b");
  QString file;
  for (const QByteArray& version : {a, a, a, b, b, a}) {
    file = write("castle.zbd", version);
    ASSERT_TRUE(store.keep(file));
  }
  const QList<Backup> backups = store.list(file);
  ASSERT_EQ(backups.size(), 3);
  EXPECT_EQ(read(backups[0].path), a);
  EXPECT_EQ(read(backups[1].path), b);
  EXPECT_EQ(read(backups[2].path), a);
}

// A data folder without room: the backup is not kept and says so, no file
// cut short takes a backup's name, and what was kept before stays whole.
// Files cut short or emptied by other means are never offered.
TEST_F(BackupStoreTest, AFullDataFolderKeepsNoBackupAndOffersNoBrokenOne) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  const QByteArray small = board_set(0, "first"), big = board_set(3);  // 7 and 332 bytes
  QString file = write("castle.zbd", small);
  ASSERT_TRUE(store.keep(file));
  file = write("castle.zbd", big);
  {
    const FileSizeLimit room(200);
    EXPECT_FALSE(store.keep(file));
  }
  const QDir folder(store.folder_for(file));
  ASSERT_EQ(folder.entryList(QDir::Files), QStringList{store.list(file).front().path.section('/', -1)});
  EXPECT_EQ(read(store.list(file).front().path), small);
  // Backups emptied, cut inside a board or unreadable, put there by hand.
  struct Broken {
    const char* name;
    QByteArray bytes;
  };
  for (const Broken& b : {Broken{"2000-01-01_00-00-00-000Z.zbd", {}},
                          Broken{"2000-01-01_00-00-01-000Z.zbd", board_set(2).chopped(1)},
                          Broken{"2000-01-01_00-00-02-000Z.zbd", board_set(0)}}) {
    QFile f(folder.filePath(b.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.bytes);
  }
#ifndef _WIN32
  if (geteuid() != 0) QFile(folder.filePath("2000-01-01_00-00-02-000Z.zbd")).setPermissions({});
#endif
  QStringList listed;
  for (const Backup& backup : store.list(file)) listed << backup.path.section('/', -1);
  const QString good = folder.entryList(QDir::Files).last();
  const QString empty_set = "2000-01-01_00-00-02-000Z.zbd";  // a whole set of no boards
  EXPECT_EQ(listed, (geteuid() != 0 ? QStringList{good} : QStringList{good, empty_set}));
}

}  // namespace
