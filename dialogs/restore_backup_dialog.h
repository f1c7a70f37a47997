#pragma once
// The Restore Backup dialog: the kept versions of the document's file,
// newest first, each with the date and time it was saved and its board
// count. Return or a double click takes the selected one, Escape none.
#include <QDialog>
#include <QList>
#include <optional>

#include "keeping/backup_store.h"

class QListWidget;
class QPushButton;

inline constexpr const char* restore_backup_caption = "Restore Backup";
inline constexpr const char* no_backups_text = "No backups of this file were kept yet.";

class RestoreBackupDialog : public QDialog {
  Q_OBJECT
 public:
  RestoreBackupDialog(const QList<Backup>& backups, QWidget* owner);

  // The backup's file of the chosen row; nullopt when none is chosen.
  std::optional<QString> chosen() const;

  QListWidget* list = nullptr;
  QPushButton* restore_button = nullptr;

 private:
  QList<Backup> backups_;
};

// One row's text: "2026-12-16  14:32:05    12 boards".
QString backup_row_text(const Backup& backup);

// Runs the dialog; the chosen backup's file, or nullopt when cancelled.
std::optional<QString> run_restore_backup_dialog(const QList<Backup>& backups, QWidget* owner);
