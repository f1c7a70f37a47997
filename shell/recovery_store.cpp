#include "shell/recovery_store.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <utility>

#include "shell/data_folder.h"

namespace {

constexpr const char* lock_name = "owner.lock";
constexpr const char* copy_name = "copy.zrc";
// Present once the user declined the copy at a start.
constexpr const char* aside_name = "declined";
constexpr quint32 copy_magic = 0x5A524331;  // "ZRC1"

QString lock_file(const QString& slot) { return slot + QLatin1Char('/') + QLatin1String(lock_name); }

std::unique_ptr<QLockFile> make_lock(const QString& slot) {
  auto lock = std::make_unique<QLockFile>(lock_file(slot));
  // Held as long as the editor runs: only a dead owner makes it stale, never
  // its age.
  lock->setStaleLockTime(0);
  return lock;
}

// A name no other run takes: the start time, the process and a random part
// (a process number comes back after a restart).
QString new_slot_name() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
         QString::number(QRandomGenerator::global()->generate(), 16);
}

bool write_copy(const QString& slot, const RecoverySnapshot& s) {
  // Whole or not at all: the temporary file takes the copy's name only once
  // every byte is on the disk.
  QSaveFile file(RecoveryStore::copy_file(slot));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QDataStream out(&file);
  out.setVersion(QDataStream::Qt_6_0);
  out << copy_magic << s.document << s.changed.toMSecsSinceEpoch() << s.bytes;
  return out.status() == QDataStream::Ok && file.commit();
}

std::optional<RecoverySnapshot> read_copy(const QString& slot) {
  QFile file(RecoveryStore::copy_file(slot));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint64 changed = 0;
  RecoverySnapshot s;
  in >> magic;
  if (magic != copy_magic) return std::nullopt;
  in >> s.document >> changed >> s.bytes;
  if (in.status() != QDataStream::Ok) return std::nullopt;
  s.changed = QDateTime::fromMSecsSinceEpoch(changed);
  return s;
}

}  // namespace

RecoveryStore::RecoveryStore(QString root) : folder_(std::move(root) + QStringLiteral("/recovery")) {
  // One thread: writes and removals land in the order they were asked for.
  worker_.setMaxThreadCount(1);
  const QString slot = folder_ + QLatin1Char('/') + new_slot_name();
  // Twice: an editor ending at this moment may take away the empty
  // "recovery" folder between the two folders that mkpath makes.
  if (!QDir().mkpath(slot) && !QDir().mkpath(slot)) return;
  auto lock = make_lock(slot);
  if (!lock->tryLock(0)) {
    QDir(slot).removeRecursively();
    return;
  }
  slot_ = slot;
  lock_ = std::move(lock);
}

RecoveryStore::RecoveryStore() : RecoveryStore(data_folder()) {}

RecoveryStore::~RecoveryStore() {
  worker_.waitForDone();
  for (auto& [slot, lock] : adopted_) lock->unlock();
  if (!lock_) return;
  lock_->unlock();
  QDir(slot_).removeRecursively();
  // A clean exit leaves nothing behind: the folders too, when no other
  // editor's slot, no backup and no settings are in them (rmdir takes only
  // an empty folder).
  QDir().rmdir(folder_);
  QDir().rmdir(QFileInfo(folder_).path());
}

bool RecoveryStore::has_slot() const { return lock_ != nullptr; }
QString RecoveryStore::slot() const { return slot_; }
QString RecoveryStore::copy_file(const QString& slot) { return slot + QLatin1Char('/') + QLatin1String(copy_name); }

void RecoveryStore::write(RecoverySnapshot snapshot) { request(std::move(snapshot)); }

void RecoveryStore::remove() { request(std::nullopt); }

void RecoveryStore::request(std::optional<RecoverySnapshot> next) {
  if (!has_slot()) return;
  std::optional<std::optional<RecoverySnapshot>> dropped;
  {
    std::lock_guard lock(mutex_);
    // The snapshot it replaces is freed outside the lock.
    dropped = std::exchange(waiting_, std::move(next));
    if (task_queued_) return;
    task_queued_ = true;
  }
  worker_.start([this] { run_requests(); });
}

// On the worker: takes the waiting request and carries it out, until none
// is left.
void RecoveryStore::run_requests() {
  for (;;) {
    std::optional<RecoverySnapshot> next;
    {
      std::lock_guard lock(mutex_);
      if (!waiting_) {
        task_queued_ = false;
        return;
      }
      next = std::move(*waiting_);
      waiting_.reset();
    }
    if (next)
      write_copy(slot_, *next);
    else
      QFile::remove(copy_file(slot_));
  }
}

void RecoveryStore::wait() { worker_.waitForDone(); }

std::vector<Leftover> RecoveryStore::leftovers() {
  std::vector<Leftover> found;
  const QDir folder(folder_);
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString slot = folder.filePath(name);
    if (slot == slot_ || std::any_of(adopted_.begin(), adopted_.end(), [&](const auto& a) { return a.first == slot; }))
      continue;
    // A lock held by a live editor is refused; the lock of a dead one is
    // stale, removed and taken.
    auto lock = make_lock(slot);
    if (!lock->tryLock(0)) continue;
    const std::optional<RecoverySnapshot> copy = read_copy(slot);
    if (!copy) {
      // Its run crashed before it had anything to keep, or the copy is not
      // one that can be read.
      lock->unlock();
      QDir(slot).removeRecursively();
      continue;
    }
    found.push_back({slot, *copy, QFile::exists(slot + QLatin1Char('/') + QLatin1String(aside_name))});
    adopted_.emplace_back(slot, std::move(lock));
  }
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.copy.changed > b.copy.changed; });
  return found;
}

void RecoveryStore::release(const QString& slot) {
  const auto it = std::find_if(adopted_.begin(), adopted_.end(), [&](const auto& a) { return a.first == slot; });
  if (it == adopted_.end()) return;
  it->second->unlock();
  adopted_.erase(it);
}

void RecoveryStore::discard(const Leftover& leftover) {
  // The lock file goes last, with the folder: until then no other editor
  // takes the slot.
  QFile::remove(copy_file(leftover.slot));
  release(leftover.slot);
  QDir(leftover.slot).removeRecursively();
}

void RecoveryStore::set_aside(const Leftover& leftover) {
  if (leftover.set_aside) {
    discard(leftover);
    return;
  }
  QFile mark(leftover.slot + QLatin1Char('/') + QLatin1String(aside_name));
  if (mark.open(QIODevice::WriteOnly)) mark.close();
  // Unlocked, the slot is stale again and the next start offers it.
  release(leftover.slot);
}
