#pragma once
// When to write the recovery copy: a while after the last change (quiet),
// but no later than `longest` after the first change not yet kept, even
// while changes keep coming, and never sooner than `least_gap` after the
// copy before. Knows nothing of the document: a function hands it the
// snapshot to keep.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "keeping/recovery_store.h"

struct KeeperTiming {
  int quiet_ms = 2000;
  int longest_ms = 30000;
  int least_gap_ms = 1000;
};

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  // Takes the snapshot on the window's thread when a copy is due: the board
  // set's bytes and the document's path. The time of the change is added.
  using Source = std::function<RecoverySnapshot()>;

  RecoveryKeeper(RecoveryStore& store, Source source, KeeperTiming timing = {}, QObject* parent = nullptr);
  ~RecoveryKeeper() override;

  // How many copies were handed to the store; for tests.
  int copies() const { return copies_; }
  // Whether the last copy could be written (or none was tried yet).
  bool keeping() const { return keeping_; }

 signals:
  // Said once when a copy cannot be kept (a full or unwritable data
  // folder), the copy before staying as it was, and once when copies are
  // kept again.
  void keepingChanged(bool keeping);

 public slots:
  // Every change to the document.
  void changed();
  // The document has no unsaved changes any more (Save, New, Open, a clean
  // exit): nothing is due, and the copy goes.
  void clear();
  // Writes the copy at once, whatever is due (a document just recovered).
  void keep_now();

 private:
  void schedule();
  void due();
  void write_copy(qint64 now);
  // The store's word on a copy, on the window's thread.
  void written(bool kept);

  RecoveryStore& store_;
  Source source_;
  KeeperTiming timing_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool pending_ = false;
  qint64 first_change_ = 0;  // of the changes not yet kept
  qint64 last_change_ = 0;
  qint64 last_copy_ = -1;    // none yet
  QDateTime last_change_time_;
  int copies_ = 0;
  bool has_copy_ = false;  // written since the last clear()
  bool keeping_ = true;
};
