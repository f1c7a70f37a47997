#include "shell/backup_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include "document/document.h"
#include "files/board_set_file.h"
#include "shell/backup_store.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/open_as_modified.h"
#include "shell/restore_backup_dialog.h"

namespace {
constexpr int status_message_ms = 10000;
}

void keep_backup_before_replacing(const std::string& path) {
  const QString file = QString::fromStdString(path);
  // A new file replaces nothing.
  if (!QFileInfo(file).isFile()) return;
  if (BackupStore().keep(file)) return;
  if (main_window) main_window->statusBar()->showMessage(msg_no_backup_kept, status_message_ms);
}

void restore_backup() {
  // A document without a file has no backups.
  const QList<Backup> backups =
      current_file.empty() ? QList<Backup>() : BackupStore().list(QString::fromStdString(current_file));
  const std::optional<QString> chosen = run_restore_backup_dialog(backups, main_window);
  if (!chosen) return;
  // Read before the save prompt: a save that its Yes starts keeps a backup
  // too, and may drop the oldest, the one chosen.
  QFile backup(*chosen);
  const QByteArray bytes = backup.open(QIODevice::ReadOnly) ? backup.readAll() : QByteArray();
  if (ask_save() == platform::Answer::Cancel) return;
  if (!open_as_modified(bytes, current_file)) platform::show_error(msg_bad_file);
}
