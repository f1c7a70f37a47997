/*
 * Runs a modal integer prompt for a board position and gives back the number, or nullopt when
 * there is nothing to choose.
 */
#include "dialogs/go_to_dialog.h"

#include <QInputDialog>


std::optional<int> run_go_to_dialog(QWidget* owner, int position, int count) {
  if (count == 0) return std::nullopt;
  QInputDialog dlg(owner);
  dlg.setObjectName(QStringLiteral("gotodialog"));
  dlg.setWindowTitle(QString::fromLatin1(go_to_caption));
  dlg.setInputMode(QInputDialog::IntInput);
  // An empty set has returned by now, so the range is never reversed; 12 boards give 0 to 11.
  dlg.setIntRange(0, count - 1);
  dlg.setIntValue(position);
  dlg.setLabelText(QStringLiteral("Board (0 to %1):").arg(count - 1));
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.intValue();
}
