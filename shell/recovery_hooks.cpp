#include "shell/recovery_hooks.h"

#include "document/document.h"
#include "edits/history.h"
#include "platform/platform.h"
#include "shell/board_snapshot.h"
#include "shell/data_folder.h"
#include "shell/open_as_modified.h"

namespace {

RecoverySnapshot document_snapshot() {
  return {board_set_snapshot(), QString::fromStdString(current_file), {}};
}

}  // namespace

std::string recovery_offer_text(const RecoverySnapshot& copy) {
  const std::string name =
      copy.document.isEmpty() ? std::string(untitled_name) : platform::display_name(copy.document.toStdString());
  return "Zelm-Ed found unsaved changes to " + name + " from " +
         copy.changed.toLocalTime().toString(QStringLiteral("HH:mm")).toStdString() + ". Recover them?";
}

RecoveryHooks::RecoveryHooks(const QString& root, KeeperTiming timing, QObject* parent)
    : QObject(parent), store_(root), keeper_(store_, document_snapshot, timing) {
  // Every edit, undo and redo moves the history's index; Save and an undo
  // to the saved state move its clean state; New and Open clear it. Queued:
  // a command marks the document modified after its step is pushed, so the
  // mark is looked at once the command is over.
  QUndoStack* history = &edits::history();
  connect(history, &QUndoStack::indexChanged, this, &RecoveryHooks::follow_document, Qt::QueuedConnection);
  connect(history, &QUndoStack::cleanChanged, this, &RecoveryHooks::follow_document, Qt::QueuedConnection);
}

RecoveryHooks::RecoveryHooks() : RecoveryHooks(data_folder()) {}

void RecoveryHooks::follow_document() {
  if (modified)
    keeper_.changed();
  else
    keeper_.clear();
}

void RecoveryHooks::offer_leftovers() {
  const std::vector<Leftover> leftovers = store_.leftovers();
  for (auto it = leftovers.begin(); it != leftovers.end(); ++it) {
    const Leftover& leftover = *it;
    if (platform::ask_yes_no(recovery_offer_text(leftover.copy)) == platform::Answer::No) {
      store_.set_aside(leftover);
      continue;
    }
    if (!open_as_modified(leftover.copy.bytes, leftover.copy.document.toStdString())) {
      platform::show_error("That recovery copy can't be read, chief.");
      store_.set_aside(leftover);
      continue;
    }
    // This run's own copy is on the disk before the old one goes, so that
    // a crash now loses nothing.
    keeper_.keep_now();
    store_.wait();
    store_.discard(leftover);
    // One document at a time: the rest wait for the next start.
    for (++it; it != leftovers.end(); ++it) store_.let_go(*it);
    return;
  }
}
