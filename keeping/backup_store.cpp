#include "keeping/backup_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "files/board_set_read.h"
#include "files/safe_file.h"

namespace {

// Backup names are the moment they were kept, in UTC, so that they sort in
// that order and stay apart across clock changes; no colons, which Windows
// refuses in a name.
constexpr const char* name_format = "yyyy-MM-dd_HH-mm-ss-zzz";
constexpr const char* name_suffix = "Z.zbd";

QString name_for(const QDateTime& when) {
  return when.toUTC().toString(QLatin1String(name_format)) + QLatin1String(name_suffix);
}

QDateTime time_of(const QString& name) {
  QDateTime t = QDateTime::fromString(name.chopped(qsizetype(qstrlen(name_suffix))), QLatin1String(name_format));
  t.setTimeSpec(Qt::UTC);
  return t;
}

// The boards that Restore opens of a backup, read as Restore reads it (a
// count of 0 is one blank board); -1 for a file that cannot be read or is
// cut short, which Restore could not open.
int board_count_of(const QString& path) {
  BoardBlocks boards;
  if (!read_board_set_file(path.toStdString(), boards, {.kind = FileKind::board_set}).ok()) return -1;
  return static_cast<int>(boards.size());
}

// The folder's backups, oldest first (by name, which is the time they were kept).
QStringList backup_names(const QDir& folder) {
  QStringList names = folder.entryList({QStringLiteral("*") + QLatin1String(name_suffix)}, QDir::Files, QDir::Name);
  names.removeIf([](const QString& n) { return !time_of(n).isValid(); });
  return names;
}

constexpr qint64 chunk_size = 64 * 1024;

// Whether the two files hold the same bytes; false when either cannot be read.
bool same_bytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
  for (;;) {
    const QByteArray ca = fa.read(chunk_size), cb = fb.read(chunk_size);
    if (ca != cb) return false;
    if (ca.isEmpty()) return fa.atEnd() && fb.atEnd();
  }
}

// Through the safe writer: the copy gets its name only once every byte is
// on the disk, so a full disk leaves no backup rather than a cut one.
bool copy_whole(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  safe_file::OutputFile out;
  std::string error;
  if (!out.create(to.toStdString(), error)) return false;
  QByteArray chunk;
  for (;;) {
    chunk = in.read(chunk_size);
    if (chunk.isEmpty()) break;
    if (!out.write(chunk.constData(), static_cast<std::size_t>(chunk.size()), error)) return false;
  }
  return in.error() == QFileDevice::NoError && out.commit(error);
}

}  // namespace

BackupStore::BackupStore(QString root) : root_(std::move(root)) {}

QString BackupStore::folder_for(const QString& file) const {
  const QFileInfo info(file);
  QString full = QDir::cleanPath(info.absoluteFilePath());
#ifdef _WIN32
  // Windows names one file in any case.
  full = full.toLower();
#endif
  const QByteArray hash = QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
  return root_ + QStringLiteral("/backups/") + info.fileName() + QLatin1Char('-') + QString::fromLatin1(hash);
}

bool BackupStore::keep(const QString& file) const {
  try {
    const QFileInfo info(file);
    if (!info.isFile()) return false;
    QDir folder(folder_for(file));
    if (!folder.mkpath(QStringLiteral("."))) return false;
    QStringList names = backup_names(folder);
    // A save of an unchanged document would keep the same version again
    // and push an older one out: that version is kept already.
    if (!names.isEmpty() && same_bytes(file, folder.filePath(names.last()))) return true;
    // Two saves within a millisecond still get two names.
    QDateTime when = QDateTime::currentDateTimeUtc();
    while (folder.exists(name_for(when))) when = when.addMSecs(1);
    const QString target = folder.filePath(name_for(when));
    if (!copy_whole(file, target)) return false;
    // The version's own time, which the restore list shows.
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    names = backup_names(folder);
    while (names.size() > versions_kept) folder.remove(names.takeFirst());
    return true;
  } catch (...) {
    // No memory for a name or a list: the save goes on without a backup.
    return false;
  }
}

QList<Backup> BackupStore::list(const QString& file) const {
  const QDir folder(folder_for(file));
  QList<Backup> backups;
  const QStringList names = backup_names(folder);
  for (auto it = names.crbegin(); it != names.crend(); ++it) {
    const QString path = folder.filePath(*it);
    // Only what Restore can open is offered.
    const int count = board_count_of(path);
    if (count >= 0) backups.append({path, QFileInfo(path).lastModified(), time_of(*it), count});
  }
  return backups;
}
