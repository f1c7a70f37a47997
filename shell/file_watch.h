#pragma once
// Watches the document's file for changes by other programs. It keeps a
// stamp of the file as the document last loaded or saved it (its size, its
// modification time and a hash of its bytes) and compares the file with it
// when the watcher says the file changed, when the window is activated and
// before a save, since watchers miss some changes.
//
// A changed file is reloaded as one step of the history when the document
// has no unsaved changes; with unsaved changes the user is asked first
// (Reload or Keep Mine). A file that is gone, or no longer a board set,
// leaves the document as it is, with its name, marked modified, so that
// Save writes the file again. Every change is acted on once: the stamp then
// takes the file as it is now.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <string>

class Document;

class FileWatch : public QObject {
  Q_OBJECT
 public:
  // Watches the file of `doc`, whose child it becomes; follows the
  // document to every file it names.
  explicit FileWatch(Document& doc);

  // Compares the file with the stamp and acts on a change. Does nothing
  // while a modal window is open (the window is activated again after it)
  // or while a question of its own is open.
  void check();
  // Before a save over the document's file: true when the file is as the
  // stamp says or gone; else asks whether to save over it. No leaves the
  // file alone and the document marked modified.
  bool confirm_overwrite();

  // The editor itself wrote `path`: when it is the document's file, the
  // stamp takes it as it is now.
  void written(const std::string& path);

  // The watch of a document; null when it has none.
  static FileWatch* of(const Document& doc);

 private:
  struct Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified_ms = 0;
    std::size_t hash = 0;
    qint64 taken_ms = 0;  // when the stamp was taken
  };
  // The file as it is now; `bytes` gets its contents when they were read.
  // With `seen` as a guide its bytes are read only when the size and time
  // could hide a change.
  Stamp take(const std::string& path, QByteArray* bytes, const Stamp* seen) const;
  static bool same(const Stamp& a, const Stamp& b);
  // The document's file was named anew (loaded, saved, or none).
  void follow_file();
  void rearm();
  // The document's boards stay, as unsaved changes against the file.
  void keep_document();

  Document& doc_;
  QFileSystemWatcher watcher_;
  // The watcher says a change as it starts; the check waits for a pause.
  QTimer settle_;
  Stamp seen_;
  bool busy_ = false;
};

// Save's question before overwriting a file that another program changed
// since it was loaded or saved; true when the save may go on.
bool may_overwrite(Document& doc);
// The editor wrote `path` other than by saving the document (an export).
void note_own_write(const Document& doc, const std::string& path);
