// Recovery slots: each store keeps its own copy, a clean end leaves none, a
// run killed outright leaves its copy to the next start (and to one start
// only at a time), and a declined copy is kept for one more start.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/recovery_store.h"
#include "tests/child_process.h"

namespace {

class RecoveryStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir data;

  QStringList slot_folders() const { return QDir(data.filePath("recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

  // A run that keeps a copy and is then killed, as a crash or power cut ends it.
  void crashed_run(const QByteArray& bytes, const std::string& document) {
    QTemporaryDir scratch;
    QFile source(scratch.filePath("bytes"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(bytes);
    source.close();
    PipedChild child(ZELM_RECOVERY_CHILD, {data.path().toStdString(), source.fileName().toStdString(), document});
    ASSERT_TRUE(child.started());
    std::string out;
    while (out.find("ready") == std::string::npos && child.read_some(out)) {
    }
    ASSERT_NE(out.find("ready"), std::string::npos) << out;
    child.kill();
    EXPECT_TRUE(child.wait().killed);
  }
};

TEST_F(RecoveryStoreTest, TwoEditorsKeepTheirOwnCopiesAndNeverTakeEachOthers) {
  RecoveryStore a(data.path());
  RecoveryStore b(data.path());
  ASSERT_TRUE(a.has_slot() && b.has_slot());
  EXPECT_NE(a.slot(), b.slot());
  a.write({"boards of a", "/x/a.zbd", QDateTime::currentDateTime()});
  b.write({"boards of b", "/x/b.zbd", QDateTime::currentDateTime()});
  a.wait();
  b.wait();
  // Both live: neither is a leftover to the other, nor to a third.
  EXPECT_TRUE(a.leftovers().empty());
  EXPECT_TRUE(b.leftovers().empty());
  RecoveryStore c(data.path());
  EXPECT_TRUE(c.leftovers().empty());
  // A later write replaces the copy; remove() takes it away.
  a.write({"boards of a, again", "/x/a.zbd", QDateTime::currentDateTime()});
  a.wait();
  EXPECT_TRUE(QFile::exists(RecoveryStore::copy_file(a.slot())));
  a.remove();
  a.wait();
  EXPECT_FALSE(QFile::exists(RecoveryStore::copy_file(a.slot())));
  EXPECT_TRUE(QFile::exists(RecoveryStore::copy_file(b.slot())));
}

TEST_F(RecoveryStoreTest, ACleanEndLeavesNoSlot) {
  {
    RecoveryStore run(data.path());
    run.write({"unsaved", "/x/castle.zbd", QDateTime::currentDateTime()});
  }
  EXPECT_TRUE(slot_folders().isEmpty());
  // Nor an empty folder of its own in the user's data folder.
  EXPECT_FALSE(QFileInfo::exists(data.filePath("recovery")));
  RecoveryStore next(data.path());
  EXPECT_TRUE(next.leftovers().empty());
}

TEST_F(RecoveryStoreTest, AKilledRunsCopyIsOfferedWholeToOneStartAtATime) {
  // Bytes a text would not carry: a zero, high bytes.
  const QByteArray bytes = QByteArray("\x00\x02\xff\r\n", 5) + "boards";
  crashed_run(bytes, "/home/me/castle.zbd");
  RecoveryStore next(data.path());
  const QDateTime before_start = QDateTime::currentDateTime();
  std::vector<Leftover> found = next.leftovers();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].copy.bytes, bytes);
  EXPECT_EQ(found[0].copy.document, "/home/me/castle.zbd");
  EXPECT_LE(found[0].copy.changed, before_start);
  EXPECT_FALSE(found[0].set_aside);
  // Taken over while it is offered: an editor starting beside it sees nothing.
  RecoveryStore beside(data.path());
  EXPECT_TRUE(beside.leftovers().empty());
  next.discard(found[0]);
  EXPECT_TRUE(beside.leftovers().empty());
  EXPECT_EQ(slot_folders().size(), 2);  // the two live stores' own
}

TEST_F(RecoveryStoreTest, ADeclinedCopyIsOfferedAtOneMoreStartThenDeleted) {
  crashed_run("boards", "");
  {
    RecoveryStore first(data.path());
    auto found = first.leftovers();
    ASSERT_EQ(found.size(), 1u);
    first.set_aside(found[0]);
  }
  {
    RecoveryStore second(data.path());
    auto found = second.leftovers();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].set_aside);
    EXPECT_EQ(found[0].copy.bytes, "boards");
    EXPECT_TRUE(found[0].copy.document.isEmpty());
    second.set_aside(found[0]);
  }
  RecoveryStore third(data.path());
  EXPECT_TRUE(third.leftovers().empty());
}

TEST_F(RecoveryStoreTest, ADataFolderThatCannotBeWrittenKeepsNothingQuietly) {
  QFile blocker(data.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  RecoveryStore store(blocker.fileName());
  EXPECT_FALSE(store.has_slot());
  store.write({"boards", "", QDateTime::currentDateTime()});
  store.remove();
  store.wait();
  EXPECT_TRUE(store.leftovers().empty());
}

}  // namespace
