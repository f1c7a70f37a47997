#pragma once
// Watches the document's file for changes by other programs. It keeps two
// stamps of the file (its size, its modification time and a hash of its
// bytes): the version the document last loaded or saved, which Save may
// write over without asking, and the version it last acted on, so that
// every change is acted on once. It looks at the file when the watcher says
// the file or its folder changed and when the window is activated, since
// watchers miss some changes.
//
// Other programs write in steps: they empty the file and write it again a
// moment later, or delete it and make it anew. So a change is acted on only
// once the file has settled: its size and times stayed the same for a
// quiet time. A file that stays gone, or is no board set, gets a longer
// grace before the document is marked, as the new bytes may still come.
//
// A settled file is reloaded as one step of the history when the user has
// no unsaved changes; with unsaved changes the user is asked first (Reload
// or Keep Mine). Neither happens while a mouse button is held (a stroke or
// a drag under way), a menu or a modal window is open: the change waits for
// them. A file that stays gone, or is no board set, leaves the document as
// it is, with its name, marked modified, so that Save writes the file again;
// that mark is the watch's own, and a file that comes back is reloaded
// without a question while the user has changed nothing.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <string>

#include "platform/platform.h"

class Document;

// The open file was changed by another program while the document has
// unsaved changes: "castle.zbd was changed by another program. Reload it and
// lose your changes?" with Reload and Keep Mine (Alt+R, Alt+K), Keep Mine
// the default and Escape's answer.
inline constexpr const char* reload_question_text = " was changed by another program. Reload it and lose your changes?";
inline constexpr const char* reload_answer = "&Reload";
inline constexpr const char* keep_mine_answer = "&Keep Mine";
// Save finds the file changed by another program since it was loaded or
// saved: "castle.zbd was changed by another program since you opened it.
// Save over it?" with Yes and No, No the default and Escape's answer.
inline constexpr const char* overwrite_question_text = " was changed by another program since you opened it. Save over it?";
// The caption of both questions.
inline constexpr const char* file_changed_caption = "File Changed";

platform::Question reload_question(const std::string& path);
platform::Question overwrite_question(const std::string& path);

// How the watch waits for a file to settle.
struct WatchTiming {
  // How often a changing file is looked at.
  int poll_ms = 50;
  // How long its size and times must stay the same. Longer than the gaps
  // between the writes of one save (a few milliseconds, even for the
  // largest set over a network share), short enough that the reload
  // follows the other program's save at once to the eye.
  int quiet_ms = 300;
  // How long a file may stay gone or cut short before the document is
  // marked: a program that empties the file, then works out its new boards
  // (half a second is common), or deletes the file and makes it again.
  int grace_ms = 3000;
};

class FileWatch : public QObject {
  Q_OBJECT
 public:
  // Watches the file of `doc`, whose child it becomes; follows the
  // document to every file it names.
  explicit FileWatch(Document& doc);

  // Looks at the file (the window was activated): a change is acted on
  // once the file has settled.
  void check();
  // Before a save over the document's file: true when the file is the
  // version last loaded or saved, or gone; else asks whether to save over
  // it. No leaves the file alone and the document marked modified.
  bool confirm_overwrite();

  // The editor itself wrote `path`: when it is the document's file, the
  // stamps take it as it is now.
  void written(const std::string& path);

  // For tests: other timings, and whether a change is waiting to settle.
  void set_timing(const WatchTiming& timing) { timing_ = timing; }
  bool settling() const { return poll_.isActive(); }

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
  // What settling looks at: cheap to take every few milliseconds.
  struct Quick {
    bool exists = false;
    qint64 size = 0;
    qint64 modified_ms = 0;
    qint64 changed_ms = 0;  // the status change time: a new file has a new one
    bool operator==(const Quick&) const = default;
  };
  // The file as it is now; `bytes` gets its contents when they were read.
  // With `seen` as a guide its bytes are read only when the size and time
  // could hide a change.
  Stamp take(const std::string& path, QByteArray* bytes, const Stamp* seen) const;
  static Quick quick(const std::string& path);
  static bool same(const Stamp& a, const Stamp& b);
  // The document's file was named anew (loaded, saved, or none).
  void follow_file();
  void rearm();
  // A change may be under way: waits for it to settle.
  void look();
  void tick();
  void settled();
  // Whether the user is in the middle of something a reload or a question
  // must not cut into.
  bool user_busy() const;
  // The document's boards stay, as unsaved changes against the file.
  void keep_document();

  Document& doc_;
  QFileSystemWatcher watcher_;
  WatchTiming timing_;
  QTimer poll_;
  Quick last_;
  QElapsedTimer quiet_;       // since the file last changed
  QElapsedTimer changing_;    // since the change was first seen
  Stamp base_;                // as loaded or saved
  Stamp noticed_;             // as last acted on
  bool busy_ = false;
  // The document is marked modified by the watch alone (its file went or
  // broke), not by the user's changes.
  bool own_mark_ = false;
};

// Save's question before overwriting a file that another program changed
// since it was loaded or saved; true when the save may go on.
bool may_overwrite(Document& doc);
// The editor wrote `path` other than by saving the document (an export).
void note_own_write(const Document& doc, const std::string& path);
