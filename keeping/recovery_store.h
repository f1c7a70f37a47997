#pragma once
// Recovery copies of unsaved work. Each running editor owns one slot, a
// folder of its own under "recovery" in the user's data folder, held by a
// lock file for as long as the editor runs; a slot whose lock no live editor
// holds was left by a run that did not end cleanly. A copy is written whole
// through the safe writer (files/safe_file.h) on a worker thread, so that
// the window never waits for the disk, and a crash or a full disk in the
// middle leaves the copy before it.
#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// What a recovery copy holds: the board set's bytes, the path of the
// document's file (empty for a document without one), the time of the
// change it was taken after and the board being edited (-1: the last, as
// in copies that did not keep it).
struct RecoverySnapshot {
  QByteArray bytes;
  QString document;
  QDateTime changed;
  int current = -1;
};

// A copy left by a run that did not end cleanly.
struct Leftover {
  QString slot;  // the slot's folder
  RecoverySnapshot copy;
  bool set_aside = false;  // declined at one start already
};

class RecoveryStore {
 public:
  // `root` holds the "recovery" folder: the editor's data folder, as the
  // program's environment names it. The slot is made and locked here; when that fails (a data
  // folder that cannot be written) the store keeps nothing and says so
  // through has_slot().
  explicit RecoveryStore(QString root);
  // Waits for a write under way and removes the slot: a clean exit leaves
  // no copy.
  ~RecoveryStore();
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  bool has_slot() const;
  QString slot() const;

  // Hands the snapshot to the worker and returns at once. Requests land in
  // the order they were made; one not yet begun when another comes is
  // dropped for it, so the worker never holds more than one snapshot
  // waiting, however fast they come.
  void write(RecoverySnapshot snapshot);
  // Removes this editor's copy (after any write asked for before).
  void remove();
  // Told on the worker after each write whether the copy was kept; null
  // for none. Setting it waits for a call under way, so that a listener
  // that goes away sets null first.
  void set_listener(std::function<void(bool kept)> listener);
  // Waits until every write and removal asked for so far is done.
  void wait();

  // The copies of runs that ended without a clean exit, newest first. Each
  // slot returned is taken over by this store (its lock held) until
  // discard() or set_aside(), so that two editors starting at once never
  // both offer it. Slots left without a copy are removed on the way. A
  // copy that cannot be read (damaged, or written in a later format) is
  // never deleted: its slot is kept aside, where later starts pass it by,
  // and named in kept_aside() by the start that found it.
  std::vector<Leftover> leftovers();
  // The slots that the last leftovers() kept aside.
  const QStringList& kept_aside() const { return kept_aside_; }
  // Deletes a leftover slot (its work was recovered, or declined twice).
  void discard(const Leftover& leftover);
  // Keeps a declined copy for one more start; a copy declined already is
  // deleted instead.
  void set_aside(const Leftover& leftover);
  // Leaves a leftover as it is, for another editor or the next start.
  void let_go(const Leftover& leftover) { release(leftover.slot); }

  // The file a slot's copy lives in; for tests.
  static QString copy_file(const QString& slot);

 private:
  void release(const QString& slot);
  // What the worker does next: a snapshot to write, or (none) the copy to
  // remove.
  void request(std::optional<RecoverySnapshot> next);
  void run_requests();

  QString folder_;
  QString slot_;
  std::unique_ptr<QLockFile> lock_;
  // Slots of dead runs taken over by leftovers(), with their locks.
  std::vector<std::pair<QString, std::unique_ptr<QLockFile>>> adopted_;
  std::mutex mutex_;
  // The request waiting for the worker, and whether a task is queued to take it.
  std::optional<std::optional<RecoverySnapshot>> waiting_;
  bool task_queued_ = false;
  std::mutex listener_mutex_;
  std::function<void(bool)> listener_;
  QStringList kept_aside_;
  QThreadPool worker_;
};
