#include "shell/file_watch.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <sstream>
#include <vector>

#include "board/board_set.h"
#include "document/board_document.h"
#include "files/board_set_file.h"
#include "platform/platform.h"

namespace {

// More than the largest board set file; a larger file is no board set.
constexpr qint64 max_file_bytes = 2 + 110LL * max_set_boards + 64 * 1024;
// A file changed within this long of its stamp may keep its size and time:
// its bytes are compared.
constexpr qint64 time_resolution_ms = 2000;
// How long the watcher's news waits for the writer to finish.
constexpr int settle_ms = 150;

QString q(const std::string& s) { return QString::fromStdString(s); }

qint64 now_ms() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

FileWatch::FileWatch(Document& doc) : QObject(&doc), doc_(doc) {
  settle_.setSingleShot(true);
  settle_.setInterval(settle_ms);
  connect(&settle_, &QTimer::timeout, this, &FileWatch::check);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    // A file replaced whole is a new file: the watch follows the name.
    rearm();
    settle_.start();
  });
  connect(&doc_, &Document::fileChanged, this, &FileWatch::follow_file);
  follow_file();
}

FileWatch* FileWatch::of(const Document& doc) { return doc.findChild<FileWatch*>(QString(), Qt::FindDirectChildrenOnly); }

FileWatch::Stamp FileWatch::take(const std::string& path, QByteArray* bytes, const Stamp* seen) const {
  Stamp s;
  s.taken_ms = now_ms();
  if (path.empty()) return s;
  const QFileInfo info(q(path));
  if (!info.isFile()) return s;
  s.exists = true;
  s.size = info.size();
  s.modified_ms = info.lastModified().toMSecsSinceEpoch();
  // The same size and time, long after the stamp's time: the same file.
  if (seen && seen->exists && !bytes && seen->size == s.size && seen->modified_ms == s.modified_ms &&
      seen->taken_ms - seen->modified_ms > time_resolution_ms) {
    s.hash = seen->hash;
    return s;
  }
  QFile file(q(path));
  if (!file.open(QIODevice::ReadOnly)) {
    // Not readable now: a change in size or time counts, the bytes cannot.
    if (seen) s.hash = seen->hash;
    return s;
  }
  const QByteArray data = file.read(max_file_bytes + 1);
  s.hash = qHash(data, 0);
  if (bytes) *bytes = data;
  return s;
}

bool FileWatch::same(const Stamp& a, const Stamp& b) {
  return a.exists == b.exists && (!a.exists || (a.size == b.size && a.hash == b.hash));
}

void FileWatch::follow_file() {
  seen_ = take(doc_.current_file(), nullptr, nullptr);
  rearm();
}

void FileWatch::written(const std::string& path) {
  const std::string& file = doc_.current_file();
  if (!file.empty() && QFileInfo(q(path)) == QFileInfo(q(file))) follow_file();
}

void FileWatch::rearm() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  const std::string& path = doc_.current_file();
  if (!path.empty() && QFileInfo(q(path)).isFile()) watcher_.addPath(q(path));
}

void FileWatch::keep_document() {
  // Undo back to the loaded state must not count as saved any more.
  doc_.history().resetClean();
  doc_.mark_modified();
}

void FileWatch::check() {
  if (busy_ || QApplication::activeModalWidget()) return;
  const std::string path = doc_.current_file();
  if (path.empty()) return;
  // Quick when nothing changed: the size and the time, the bytes only when
  // those could hide a change.
  Stamp now = take(path, nullptr, &seen_);
  if (same(now, seen_)) {
    // Touched, or written with the same bytes: nothing to do.
    seen_ = now;
    return;
  }
  QByteArray bytes;
  now = take(path, &bytes, nullptr);
  if (same(now, seen_)) return;
  busy_ = true;
  seen_ = now;
  rearm();
  std::vector<Board> boards;
  std::istringstream in(bytes.toStdString());
  if (!now.exists || bytes.size() > max_file_bytes || read_board_set(in, boards, doc_.room()) != ReadResult::Read) {
    // Gone, renamed, or no board set (perhaps half written): the boards stay
    // under the file's name, to be saved again.
    keep_document();
  } else if (doc_.modified() && !platform::ask_reload(path)) {
    keep_document();
  } else {
    doc_.reload(std::move(boards));
  }
  busy_ = false;
}

bool FileWatch::confirm_overwrite() {
  const std::string path = doc_.current_file();
  if (path.empty() || busy_) return true;
  const Stamp now = take(path, nullptr, &seen_);
  // A file that is gone is written again; an unchanged one is saved over.
  if (!now.exists || same(now, seen_)) return true;
  busy_ = true;
  seen_ = now;
  const bool yes = platform::ask_overwrite(path);
  if (!yes) keep_document();
  busy_ = false;
  return yes;
}

bool may_overwrite(Document& doc) {
  FileWatch* watch = FileWatch::of(doc);
  return !watch || watch->confirm_overwrite();
}

void note_own_write(const Document& doc, const std::string& path) {
  if (FileWatch* watch = FileWatch::of(doc)) watch->written(path);
}
