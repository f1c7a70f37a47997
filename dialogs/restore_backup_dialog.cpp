/*
 * Shows backups as rows of text and gives back the path of the one chosen. Rows are added in the
 * order of the given list and are not sorted here, so a row number is also the index into the
 * dialog's own copy of that list. The Restore button and activating a row both accept the dialog,
 * and the button is enabled only while some row is current.
 */
#include "dialogs/restore_backup_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString backup_row_text(const Backup& backup) {
  // ISO dates read the same in every locale and sort as they read.
  const QString when = backup.saved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
  // A negative count marks a file that is no board set; 0 takes the last branch and reads "0
  // boards".
  const QString count = backup.board_count < 0    ? QStringLiteral("not a board set")
                        : backup.board_count == 1 ? QStringLiteral("1 board")
                                                  : QStringLiteral("%1 boards").arg(backup.board_count);
  return when + QStringLiteral("    ") + count;
}

RestoreBackupDialog::RestoreBackupDialog(const QList<Backup>& backups, QWidget* owner)
    : QDialog(owner), backups_(backups) {
  setWindowTitle(restore_backup_caption);
  auto* layout = new QVBoxLayout(this);
  if (backups.isEmpty()) layout->addWidget(new QLabel(no_backups_text, this));
  list = new QListWidget(this);
  for (const Backup& b : backups) list->addItem(backup_row_text(b));
  // The first row is current from the start, so Restore works at once; -1 means no row.
  list->setCurrentRow(backups.isEmpty() ? -1 : 0);
  // Measured on a sample row with a five-digit count, so the width follows the list's font.
  list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00  00:00:00    65535 boards")) + 40);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  restore_button = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
  restore_button->setDefault(true);
  restore_button->setEnabled(!backups.isEmpty());
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list, &QListWidget::itemActivated, this, &QDialog::accept);
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { restore_button->setEnabled(row >= 0); });
}

std::optional<QString> RestoreBackupDialog::chosen() const {
  const int row = list->currentRow();
  // With no current row the number is -1, which must not be used as an index.
  if (row < 0 || row >= backups_.size()) return std::nullopt;
  return backups_[row].path;
}

std::optional<QString> run_restore_backup_dialog(const QList<Backup>& backups, QWidget* owner) {
  RestoreBackupDialog dialog(backups, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}
