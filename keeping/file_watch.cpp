#include "keeping/file_watch.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <string_view>
#include <vector>

#include "board/board_set.h"
#include "document/board_document.h"
#include "files/board_set_read.h"
#include "platform/platform.h"

namespace {

// A file changed within this long of its stamp may keep its size and time:
// its bytes are compared.
constexpr qint64 time_resolution_ms = 2000;

QString q(const std::string& s) { return QString::fromStdString(s); }

qint64 now_ms() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

platform::Question reload_question(const std::string& path) {
  return {platform::display_name(path) + reload_question_text, file_changed_caption, {reload_answer, keep_mine_answer}, 1,
          1};
}

platform::Question overwrite_question(const std::string& path) {
  return {platform::display_name(path) + overwrite_question_text, file_changed_caption,
          {platform::yes_answer, platform::no_answer}, 1, 1};
}

FileWatch::FileWatch(Document& doc) : QObject(&doc), doc_(doc) {
  connect(&poll_, &QTimer::timeout, this, &FileWatch::tick);
  // A file replaced whole is a new file, and a file deleted and made again
  // shows only in its folder: both are watched, and either looks.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::look);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::look);
  connect(&doc_, &Document::fileChanged, this, &FileWatch::follow_file);
  // Any change of the user's makes the unsaved changes the user's own.
  const auto users_change = [this] {
    if (!busy_) own_mark_ = false;
  };
  connect(&doc_, &Document::cellChanged, this, users_change);
  connect(&doc_, &Document::boardChanged, this, users_change);
  connect(&doc_, &Document::boardsChanged, this, users_change);
  connect(&doc_, &Document::boardInserted, this, users_change);
  connect(&doc_, &Document::boardRemoved, this, users_change);
  connect(&doc_, &Document::boardMoved, this, users_change);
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
  const QByteArray data = file.read(static_cast<qint64>(max_board_file_bytes) + 1);
  s.hash = qHash(data, 0);
  if (bytes) *bytes = data;
  return s;
}

FileWatch::Quick FileWatch::quick(const std::string& path) {
  const QFileInfo info(q(path));
  if (!info.isFile()) return {};
  return {true, info.size(), info.lastModified().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch()};
}

bool FileWatch::same(const Stamp& a, const Stamp& b) {
  return a.exists == b.exists && (!a.exists || (a.size == b.size && a.hash == b.hash));
}

void FileWatch::follow_file() {
  poll_.stop();
  base_ = noticed_ = take(doc_.current_file(), nullptr, nullptr);
  own_mark_ = false;
  rearm();
}

void FileWatch::written(const std::string& path) {
  const std::string& file = doc_.current_file();
  if (!file.empty() && QFileInfo(q(path)) == QFileInfo(q(file))) follow_file();
}

void FileWatch::rearm() {
  // The file's watch is made afresh: one on a file since replaced may
  // still be on the old one. The folder's stays while it is the same.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  const std::string& path = doc_.current_file();
  const QFileInfo info(q(path));
  const QString folder = path.empty() || !QFileInfo(info.absolutePath()).isDir() ? QString() : info.absolutePath();
  if (watcher_.directories() != QStringList(folder)) {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    if (!folder.isEmpty()) watcher_.addPath(folder);
  }
  if (!path.empty() && info.isFile()) watcher_.addPath(info.filePath());
}

void FileWatch::keep_document() {
  // Undo back to the loaded state must not count as saved any more.
  doc_.history().resetClean();
  doc_.mark_modified();
}

void FileWatch::check() { look(); }

void FileWatch::look() {
  const std::string path = doc_.current_file();
  if (path.empty() || poll_.isActive()) return;
  // A file replaced whole drops its watch: the new one is watched.
  rearm();
  // Quick when nothing changed: the size and the time, the bytes only when
  // those could hide a change.
  const Stamp now = take(path, nullptr, &noticed_);
  if (same(now, noticed_)) {
    // Touched, or written with the same bytes: nothing to do.
    noticed_ = now;
    return;
  }
  last_ = quick(path);
  quiet_.start();
  changing_.start();
  poll_.start(timing_.poll_ms);
}

void FileWatch::tick() {
  const Quick now = quick(doc_.current_file());
  if (!(now == last_)) {
    last_ = now;
    quiet_.restart();
    return;
  }
  if (quiet_.elapsed() < timing_.quiet_ms || user_busy()) return;
  settled();
}

bool FileWatch::user_busy() const {
  return busy_ || QApplication::activeModalWidget() || QApplication::activePopupWidget() || doc_.stroke_open() ||
         QGuiApplication::mouseButtons() != Qt::NoButton;
}

void FileWatch::settled() {
  const std::string path = doc_.current_file();
  QByteArray bytes;
  const Stamp now = take(path, &bytes, nullptr);
  if (same(now, noticed_)) {
    // Written back as it was.
    poll_.stop();
    noticed_ = now;
    return;
  }
  // Read as Open reads the file: the bytes held are all that a board set
  // can take up, and any after its last block do not matter.
  std::vector<Board> boards;
  const bool board_set =
      now.exists &&
      read_board_set(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), boards,
                     {.room = doc_.room()})
          .ok();
  if (!board_set) {
    // Gone, or cut short: the new bytes may still come.
    if (changing_.elapsed() < timing_.grace_ms) return;
    poll_.stop();
    noticed_ = now;
    // Save writes over what is no board set without asking.
    if (now.exists) base_ = now;
    if (!doc_.modified()) own_mark_ = true;
    keep_document();
    rearm();
    return;
  }
  poll_.stop();
  rearm();
  busy_ = true;
  if (doc_.modified() && !own_mark_ && platform::ask(reload_question(path)) != 0) {
    // Keep Mine: not asked again about this version, but Save still asks
    // before writing over it.
    noticed_ = now;
    keep_document();
  } else {
    doc_.reload(std::move(boards));
    base_ = noticed_ = now;
    own_mark_ = false;
  }
  busy_ = false;
}

bool FileWatch::confirm_overwrite() {
  const std::string path = doc_.current_file();
  if (path.empty() || busy_) return true;
  const Stamp now = take(path, nullptr, &base_);
  // A file that is gone is written again; the version loaded or saved is
  // saved over.
  if (!now.exists || same(now, base_)) return true;
  busy_ = true;
  const bool yes = platform::ask(overwrite_question(path)) == 0;
  if (!yes) {
    // The user has seen this version: no reload question about it.
    noticed_ = now;
    keep_document();
  }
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
