// Backups of replaced files: kept whole, ten at most per file, listed newest
// first with their board counts, apart for two files of one name, and a
// folder that cannot be written only says no.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/backup_store.h"

namespace {

class BackupStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir data;
  QTemporaryDir docs;
  BackupStore store{data.path()};

  // A board set file of `count` boards as far as its first two bytes tell,
  // with a tail that tells the versions apart.
  static QByteArray board_set(int count, const QByteArray& tail = {}) {
    QByteArray bytes;
    bytes.append(static_cast<char>(count >> 8)).append(static_cast<char>(count & 0xFF));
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
  // A file too short to hold a count is still kept, with no count.
  const QString stub = write("stub.zbd", "x");
  ASSERT_TRUE(store.keep(stub));
  EXPECT_EQ(store.list(stub).front().board_count, -1);
}

}  // namespace
