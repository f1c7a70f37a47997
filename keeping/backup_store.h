#pragma once
// The versions that saves replaced: before a save replaces a file, its bytes
// are copied into a folder of their own for that file, and the last
// `versions_kept` of them stay. A backup that cannot be kept never stops the
// save: keep() only says whether it was kept.
#include <QDateTime>
#include <QList>
#include <QString>

struct Backup {
  QString path;       // the backup's own file
  QDateTime saved;    // when that version was written (the replaced file's time)
  QDateTime kept;     // when the save replaced it
  int board_count = -1;  // -1 when the file is too short to say
};

class BackupStore {
 public:
  static constexpr int versions_kept = 10;

  // `root` holds the "backups" folder: the editor's data folder, as the
  // program's environment names it.
  explicit BackupStore(QString root);

  // The folder of one file's backups: its name, then a short hash of its full
  // path, so that two files called castle.zbd in two folders stay apart and
  // the user still sees which file a folder is for.
  QString folder_for(const QString& file) const;

  // Copies the file as it is now into its backups and drops the oldest beyond
  // versions_kept. False when there was no regular file to keep or the copy
  // could not be written; never throws.
  bool keep(const QString& file) const;

  // The file's backups, newest first.
  QList<Backup> list(const QString& file) const;

 private:
  QString root_;
};
