#include "keeping/recovery_keeper.h"

#include <algorithm>

RecoveryKeeper::RecoveryKeeper(RecoveryStore& store, Source source, KeeperTiming timing, QObject* parent)
    : QObject(parent), store_(store), source_(std::move(source)), timing_(timing) {
  timer_.setSingleShot(true);
  // A coarse timer may fire a little early; due() checks the bounds itself
  // all the same.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::due);
  clock_.start();
  // The worker's word comes back to this object's thread.
  store_.set_listener([this](bool kept) {
    QMetaObject::invokeMethod(this, [this, kept] { written(kept); }, Qt::QueuedConnection);
  });
}

RecoveryKeeper::~RecoveryKeeper() { store_.set_listener(nullptr); }

void RecoveryKeeper::written(bool kept) {
  if (kept == keeping_) return;
  keeping_ = kept;
  emit keepingChanged(kept);
}

void RecoveryKeeper::changed() {
  const qint64 now = clock_.elapsed();
  if (!pending_) first_change_ = now;
  pending_ = true;
  last_change_ = now;
  last_change_time_ = QDateTime::currentDateTime();
  schedule();
}

void RecoveryKeeper::clear() {
  pending_ = false;
  timer_.stop();
  // Called on every step back to the saved state: the disk only when a
  // copy is there.
  if (has_copy_) store_.remove();
  has_copy_ = false;
}

void RecoveryKeeper::keep_now() {
  last_change_time_ = QDateTime::currentDateTime();
  timer_.stop();
  write_copy(clock_.elapsed());
}

// The moment the copy is due: quiet after the last change, or the longest
// wait after the first, whichever comes first, but not within the least gap
// after the copy before.
void RecoveryKeeper::schedule() {
  qint64 at = std::min(last_change_ + timing_.quiet_ms, first_change_ + timing_.longest_ms);
  if (last_copy_ >= 0) at = std::max(at, last_copy_ + timing_.least_gap_ms);
  timer_.start(static_cast<int>(std::max<qint64>(0, at - clock_.elapsed())));
}

void RecoveryKeeper::due() {
  if (!pending_) return;
  const qint64 now = clock_.elapsed();
  const bool quiet = now >= last_change_ + timing_.quiet_ms;
  const bool waited_longest = now >= first_change_ + timing_.longest_ms;
  const bool gap_kept = last_copy_ < 0 || now >= last_copy_ + timing_.least_gap_ms;
  if (!(quiet || waited_longest) || !gap_kept) {
    schedule();
    return;
  }
  write_copy(now);
}

void RecoveryKeeper::write_copy(qint64 now) {
  pending_ = false;
  RecoverySnapshot snapshot = source_();
  // A set too large for a file gives no bytes: the copy before stays.
  if (snapshot.bytes.isEmpty()) return;
  // No slot (a data folder that cannot be written at start): nothing is kept.
  if (!store_.has_slot()) {
    written(false);
    return;
  }
  snapshot.changed = last_change_time_;
  store_.write(std::move(snapshot));
  has_copy_ = true;
  last_copy_ = now;
  ++copies_;
}
