#include "commands/backup_commands.h"

#include <QFileInfo>

#include "document/board_document.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "keeping/backup_store.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "keeping/open_as_modified.h"
#include "dialogs/restore_backup_dialog.h"

namespace {

constexpr int status_message_ms = 10000;

}  // namespace

void keep_backup_before_replacing(Document& doc, const std::string& path, const Environment& env) {
  const QString file = QString::fromStdString(path);
  // A new file replaces nothing.
  if (!QFileInfo(file).isFile()) return;
  if (env.backups().keep(file)) return;
  emit doc.noted(msg_no_backup_kept, status_message_ms);
}

void restore_backup(Document& doc, const Environment& env, QWidget* owner) {
  // A document without a file has no backups.
  const std::string file = doc.current_file();
  const QList<Backup> backups = file.empty() ? QList<Backup>() : env.backups().list(QString::fromStdString(file));
  const std::optional<QString> chosen = run_restore_backup_dialog(backups, owner);
  if (!chosen) return;
  // Read before the save prompt: a save that its Yes starts keeps a backup
  // too, and may drop the oldest, the one chosen.
  std::vector<Board> boards;
  const BoardSetRead read =
      read_board_set_file(chosen->toStdString(), boards, {.room = doc.room(), .kind = FileKind::board_set});
  if (ask_save(doc, env) == platform::Answer::Cancel) return;
  if (read.ok()) open_as_modified(doc, std::move(boards), file);
  else platform::show_error(msg_bad_file);
}
