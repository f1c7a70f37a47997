// Recovery slots: each store keeps its own copy, a clean end leaves none, a
// run killed outright leaves its copy to the next start (and to one start
// only at a time), and a declined copy is kept for one more start.
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "keeping/recovery_store.h"
#include "tests/child_process.h"
#include "tests/file_size_cap.h"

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
    ASSERT_TRUE(read_until_line(child, out, "ready")) << out;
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
  EXPECT_EQ(found[0].copy.current, 7);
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

// A data folder without room for the next copy: that copy is not kept and
// the store says so, and the copy before stays whole, to be offered after
// a crash.
TEST_F(RecoveryStoreTest, AFullDataFolderLeavesTheCopyBeforeWhole) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  RecoveryStore store(data.path());
  std::vector<bool> told;
  store.set_listener([&](bool kept) { told.push_back(kept); });
  store.write({"small", "/x/castle.zbd", QDateTime::currentDateTime(), 0});
  store.wait();
  QFile copy(RecoveryStore::copy_file(store.slot()));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray before = copy.readAll();
  copy.close();
  {
    // Room for the small copy, not for the next.
    const FileSizeLimit room(static_cast<unsigned long long>(before.size() + 100));
    store.write({QByteArray(4096, 'x'), "/x/castle.zbd", QDateTime::currentDateTime(), 0});
    store.wait();
  }
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), before);
  copy.close();
  EXPECT_EQ(QDir(store.slot()).entryList(QDir::Files).size(), 2);  // the copy and the lock, nothing half written
  store.set_listener(nullptr);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// A copy that cannot be read (damaged, emptied, or of a format a later
// version writes) is never deleted: the start that finds it keeps it aside
// and names it once; later starts pass it by. A copy of the first format,
// which did not keep the board being edited, is still offered.
TEST_F(RecoveryStoreTest, CopiesThatCannotBeReadAreKeptAsideAndNamedOnce) {
  crashed_run("good", "/x/good.zbd");
  const QString slot_root = data.filePath("recovery");
  auto left_copy = [&](const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(QDir(slot_root).mkpath(name));
    QFile f(RecoveryStore::copy_file(slot_root + "/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto stream = [](quint32 magic, bool with_current) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << QString("/x/old.zbd") << qint64(1000);
    if (with_current) out << qint32(1);
    out << QByteArray("old boards");
    return bytes;
  };
  const QByteArray later = stream(0x5A524339, true);  // "ZRC9"
  left_copy("empty", {});
  left_copy("garbage", "not a copy at all");
  left_copy("cut", stream(0x5A524332, true).left(20));
  left_copy("later", later);
  left_copy("first-format", stream(0x5A524331, false));
  {
    RecoveryStore first(data.path());
    std::vector<Leftover> found = first.leftovers();
    ASSERT_EQ(found.size(), 2u);
    QStringList aside = first.kept_aside();
    aside.sort();
    EXPECT_EQ(aside, (QStringList{slot_root + "/cut", slot_root + "/empty", slot_root + "/garbage", slot_root + "/later"}));
    const Leftover& old = found[0].copy.bytes == "old boards" ? found[0] : found[1];
    EXPECT_EQ(old.copy.current, -1);
    EXPECT_EQ(old.copy.document, "/x/old.zbd");
    for (const Leftover& l : found) first.let_go(l);
  }
  RecoveryStore second(data.path());
  EXPECT_EQ(second.leftovers().size(), 2u);
  EXPECT_TRUE(second.kept_aside().isEmpty());
  QFile kept(RecoveryStore::copy_file(slot_root + "/later"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), later);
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
