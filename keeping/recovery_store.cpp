#include "keeping/recovery_store.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "files/safe_file.h"

namespace {

constexpr const char* lock_name = "owner.lock";
constexpr const char* copy_name = "copy.zrc";
// Present once the user declined the copy at a start.
constexpr const char* aside_name = "declined";
// Present once a start found the copy unreadable and kept it aside.
constexpr const char* unreadable_name = "unreadable";
// A copy starts with "ZRC" and its format's digit. Format 1 did not keep
// the board being edited.
constexpr quint32 copy_magic_base = 0x5A524300;  // "ZRC"
constexpr int copy_format = 2;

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

QByteArray copy_bytes(const RecoverySnapshot& s) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << (copy_magic_base | quint32('0' + copy_format)) << s.document << s.changed.toMSecsSinceEpoch()
      << qint32(s.current) << s.bytes;
  return bytes;
}

bool write_copy(const QString& slot, const RecoverySnapshot& s) {
  try {
    const QByteArray bytes = copy_bytes(s);
    return safe_file::write_whole(RecoveryStore::copy_file(slot).toStdString(),
                                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (...) {
    // No memory for the copy's bytes: the copy before stays.
    return false;
  }
}

enum class CopyRead { None, Read, Unreadable };

// The slot's copy: none, read, or there but damaged or of a later format.
CopyRead read_copy(const QString& slot, RecoverySnapshot& s) {
  QFile file(RecoveryStore::copy_file(slot));
  if (!file.exists()) return CopyRead::None;
  if (!file.open(QIODevice::ReadOnly)) return CopyRead::Unreadable;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint64 changed = 0;
  qint32 current = -1;
  in >> magic;
  const int format = int(magic & 0xFF) - '0';
  if ((magic & 0xFFFFFF00) != copy_magic_base || format < 1 || format > copy_format) return CopyRead::Unreadable;
  in >> s.document >> changed;
  if (format >= 2) in >> current;
  in >> s.bytes;
  if (in.status() != QDataStream::Ok || !file.atEnd()) return CopyRead::Unreadable;
  s.changed = QDateTime::fromMSecsSinceEpoch(changed);
  s.current = current;
  return CopyRead::Read;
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
    if (next) {
      const bool kept = write_copy(slot_, *next);
      std::lock_guard told(listener_mutex_);
      if (listener_) listener_(kept);
    } else {
      QFile::remove(copy_file(slot_));
    }
  }
}

void RecoveryStore::wait() { worker_.waitForDone(); }

void RecoveryStore::set_listener(std::function<void(bool)> listener) {
  std::lock_guard held(listener_mutex_);
  listener_ = std::move(listener);
}

std::vector<Leftover> RecoveryStore::leftovers() {
  std::vector<Leftover> found;
  kept_aside_.clear();
  const QDir folder(folder_);
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString slot = folder.filePath(name);
    if (slot == slot_ || std::any_of(adopted_.begin(), adopted_.end(), [&](const auto& a) { return a.first == slot; }))
      continue;
    // Kept aside at an earlier start, which said so.
    const QString unreadable_mark = slot + QLatin1Char('/') + QLatin1String(unreadable_name);
    if (QFile::exists(unreadable_mark)) continue;
    // A lock held by a live editor is refused; the lock of a dead one is
    // stale, removed and taken.
    auto lock = make_lock(slot);
    if (!lock->tryLock(0)) continue;
    RecoverySnapshot copy;
    switch (read_copy(slot, copy)) {
      case CopyRead::None:
        // Its run crashed before it had anything to keep.
        lock->unlock();
        QDir(slot).removeRecursively();
        continue;
      case CopyRead::Unreadable: {
        // Damaged, or kept by a later version of the editor, which can
        // still recover it: never deleted.
        QFile mark(unreadable_mark);
        if (mark.open(QIODevice::WriteOnly)) mark.close();
        lock->unlock();
        kept_aside_.append(slot);
        continue;
      }
      case CopyRead::Read:
        break;
    }
    found.push_back({slot, copy, QFile::exists(slot + QLatin1Char('/') + QLatin1String(aside_name))});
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
