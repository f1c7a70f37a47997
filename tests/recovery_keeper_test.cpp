// When the recovery copy is written, on short made-up intervals: after the
// changes pause, while they never pause, never closer than the least gap,
// and not at all once the document is saved. The checks are on order and
// bounds, which hold on a loaded machine, not on exact times.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "keeping/recovery_keeper.h"
#include "tests/file_size_cap.h"

namespace {

class RecoveryKeeperTest : public ::testing::Test {
 protected:
  QTemporaryDir data;
  RecoveryStore store{data.path()};
  QElapsedTimer clock;
  std::vector<qint64> taken;  // when each snapshot was taken

  RecoveryKeeper::Source source() {
    clock.start();
    return [this] {
      taken.push_back(clock.elapsed());
      return RecoverySnapshot{"boards", "/x/castle.zbd", {}};
    };
  }
  bool copy_on_disk() {
    store.wait();
    return QFile::exists(RecoveryStore::copy_file(store.slot()));
  }
};

TEST_F(RecoveryKeeperTest, ABurstOfChangesIsKeptOnceAfterItPauses) {
  RecoveryKeeper keeper(store, source(), {.quiet_ms = 50, .longest_ms = 60000, .least_gap_ms = 0});
  for (int i = 0; i < 5; ++i) keeper.changed();
  // Nothing is written on the window's thread as the change happens.
  EXPECT_EQ(keeper.copies(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.copies() == 1; }, 10000));
  EXPECT_TRUE(copy_on_disk());
  // No change, no further copy.
  QTest::qWait(200);
  EXPECT_EQ(keeper.copies(), 1);
}

TEST_F(RecoveryKeeperTest, ChangesThatNeverPauseAreStillKeptByTheLongestWait) {
  RecoveryKeeper keeper(store, source(), {.quiet_ms = 60000, .longest_ms = 100, .least_gap_ms = 0});
  QElapsedTimer deadline;
  deadline.start();
  while (keeper.copies() < 2 && deadline.elapsed() < 20000) {
    keeper.changed();
    QTest::qWait(10);
  }
  EXPECT_GE(keeper.copies(), 2);
}

// Changes every few milliseconds, each due at once: what the disk sees is
// the number of copies, which the least gap bounds by the time the changes
// took. The count does not depend on how the keeper's clock and the test's
// line up, nor on a loaded machine running the loop late (which only makes
// fewer changes and copies).
TEST_F(RecoveryKeeperTest, CopiesAreNeverCloserThanTheLeastGap) {
  constexpr int gap = 100;
  QElapsedTimer run;
  run.start();
  RecoveryKeeper keeper(store, source(), {.quiet_ms = 0, .longest_ms = 0, .least_gap_ms = gap});
  int changes = 0;
  while (run.elapsed() < 800) {
    keeper.changed();
    ++changes;
    QTest::qWait(5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.copies() >= 2; }, 10000));
  const qint64 span = run.elapsed();
  // One copy at the start of every gap at most (a whole millisecond of the
  // keeper's clock may fall short of one of the test's).
  EXPECT_LE(keeper.copies(), span / (gap - 1) + 1) << changes << " changes in " << span << " ms";
}

TEST_F(RecoveryKeeperTest, ClearDropsWhatWasDueAndRemovesTheCopy) {
  RecoveryKeeper keeper(store, source(), {.quiet_ms = 30, .longest_ms = 60000, .least_gap_ms = 0});
  keeper.changed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.copies() == 1; }, 10000));
  ASSERT_TRUE(copy_on_disk());
  keeper.changed();
  keeper.clear();  // saved before the copy was due
  EXPECT_FALSE(copy_on_disk());
  QTest::qWait(200);
  EXPECT_EQ(keeper.copies(), 1);
  // The next change is kept again.
  keeper.changed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.copies() == 2; }, 10000));
  EXPECT_TRUE(copy_on_disk());
}

// A copy that cannot be written (a full data folder, or none at all) is
// said once, however many fail after it, and once more when copies are
// kept again.
TEST_F(RecoveryKeeperTest, ACopyThatCannotBeKeptIsSaidOnceUntilOneIsKeptAgain) {
  if (!file_size_cap_available) GTEST_SKIP() << "this system has no per-process file size limit to fill a disk with";
  RecoveryKeeper keeper(store, source(), {.quiet_ms = 10, .longest_ms = 60000, .least_gap_ms = 0});
  std::vector<bool> said;
  QObject::connect(&keeper, &RecoveryKeeper::keepingChanged, [&](bool keeping) { said.push_back(keeping); });
  auto copy_after_a_change = [&](int copies) {
    keeper.changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.copies() == copies; }, 10000));
    store.wait();
    QTest::qWait(20);  // the store's word comes back through the event loop
  };
  {
    const FileSizeLimit full(0);
    copy_after_a_change(1);
    copy_after_a_change(2);
  }
  EXPECT_EQ(said, std::vector<bool>{false});
  EXPECT_FALSE(keeper.keeping());
  copy_after_a_change(3);
  copy_after_a_change(4);
  EXPECT_EQ(said, (std::vector<bool>{false, true}));

  QFile blocker(data.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  RecoveryStore nowhere(blocker.fileName());
  RecoveryKeeper no_slot(nowhere, source(), {.quiet_ms = 10, .longest_ms = 60000, .least_gap_ms = 0});
  std::vector<bool> told;
  QObject::connect(&no_slot, &RecoveryKeeper::keepingChanged, [&](bool keeping) { told.push_back(keeping); });
  for (int i = 0; i < 2; ++i) {
    no_slot.changed();
    QTest::qWait(60);
  }
  EXPECT_EQ(told, std::vector<bool>{false});
}

}  // namespace
