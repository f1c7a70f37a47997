#include "keeping/recovery_hooks.h"

#include <QDir>

#include "document/board_document.h"
#include "platform/platform.h"
#include "keeping/board_snapshot.h"
#include "files/board_set_read.h"
#include "keeping/open_as_modified.h"

std::string recovery_offer_text(const RecoverySnapshot& copy, const QDate& today) {
  const std::string name =
      copy.document.isEmpty() ? std::string(untitled_name) : platform::display_name(copy.document.toStdString());
  const QDateTime when = copy.changed.toLocalTime();
  // A time alone would read as today's.
  const QString format = when.date() == today ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
  return "Zelm-Ed found unsaved changes to " + name + " from " + when.toString(format).toStdString() +
         ". Recover them?";
}

std::string recovery_offer_text(const RecoverySnapshot& copy) {
  return recovery_offer_text(copy, QDate::currentDate());
}

platform::Question recovery_offer(const RecoverySnapshot& copy) {
  return {recovery_offer_text(copy), platform::question_caption, {platform::yes_answer, platform::no_answer}, 0, 1,
          true};
}

namespace {

// The set as the user sees it: pasted cells not yet dropped lie on their
// board in the copy, as they would after Enter.
std::vector<Board> boards_with_floating(const Document& doc) {
  if (!doc.selection().floating()) return doc.boards();
  std::vector<Board> boards = doc.boards();
  const int at = doc.board_index();
  if (at >= 0 && at < static_cast<int>(boards.size()))
    if (std::optional<Board> shown = doc.selection().with_floating(boards[static_cast<std::size_t>(at)]))
      boards[static_cast<std::size_t>(at)] = std::move(*shown);
  return boards;
}

// Whether there is work a copy must keep: unsaved changes, or pasted cells
// not yet dropped (also over a board just read again from its file).
bool unsaved(const Document& doc) { return doc.modified() || doc.selection().floating(); }

}  // namespace

RecoveryHooks::RecoveryHooks(Document& doc, const QString& root, KeeperTiming timing, QObject* parent)
    : QObject(parent),
      doc_(doc),
      store_(root),
      keeper_(
          store_,
          [&doc] {
            return RecoverySnapshot{board_set_snapshot(boards_with_floating(doc)),
                                    QString::fromStdString(doc.current_file()), {}, doc.board_index()};
          },
          timing) {
  // Every change the views are told of: a painted cell shows (and counts as
  // unsaved) before its stroke is a step, so the copy does not wait for it.
  connect(&doc, &Document::cellChanged, this, &RecoveryHooks::document_changed);
  connect(&doc, &Document::boardChanged, this, &RecoveryHooks::document_changed);
  connect(&doc, &Document::boardsChanged, this, &RecoveryHooks::document_changed);
  connect(&doc, &Document::boardInserted, this, &RecoveryHooks::document_changed);
  connect(&doc, &Document::boardRemoved, this, &RecoveryHooks::document_changed);
  connect(&doc, &Document::boardMoved, this, &RecoveryHooks::document_changed);
  // New and Open replace the set with a saved one; an import's is unsaved.
  connect(&doc, &Document::setReplaced, this, &RecoveryHooks::document_changed);
  // Pasted cells float over the board before they are a step: the copy
  // takes them when they come, move or go.
  connect(&doc.selection(), &CellSelection::changed, this, [this] {
    if (unsaved(doc_))
      keeper_.changed();
    else
      keeper_.clear();
  });
  // Save, an undo back to the saved state, New and Open end the unsaved
  // changes; a document marked modified without a step begins them.
  connect(&doc, &Document::modifiedChanged, this, [this] {
    if (unsaved(doc_))
      keeper_.changed();
    else
      keeper_.clear();
  });
  // A window that starts with unsaved changes (an import named at start).
  if (doc.modified()) keeper_.changed();
  // Said once when copies cannot be kept, taken away when they can again.
  connect(&keeper_, &RecoveryKeeper::keepingChanged, this, [this](bool keeping) {
    if (keeping)
      emit doc_.noteWithdrawn(msg_no_recovery_copy);
    else
      emit doc_.noted(msg_no_recovery_copy, 0);
  });
}

void RecoveryHooks::document_changed() {
  if (unsaved(doc_)) keeper_.changed();
}

void RecoveryHooks::keep_before_ending() {
  if (!unsaved(doc_)) return;
  keeper_.keep_now();
  store_.wait();
}

void RecoveryHooks::offer_leftovers() {
  const std::vector<Leftover> leftovers = store_.leftovers();
  if (!store_.kept_aside().isEmpty()) {
    QString folders;
    for (const QString& slot : store_.kept_aside()) folders += QLatin1Char('\n') + QDir::toNativeSeparators(slot);
    platform::show_error(msg_copies_kept_aside + ("\n" + folders).toStdString());
  }
  for (auto it = leftovers.begin(); it != leftovers.end(); ++it) {
    const Leftover& leftover = *it;
    if (platform::ask(recovery_offer(leftover.copy)) != 0) {
      store_.set_aside(leftover);
      continue;
    }
    const QByteArray& bytes = leftover.copy.bytes;
    std::vector<Board> boards;
    if (!read_board_set(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), boards,
                        {.room = doc_.room()})
             .ok()) {
      platform::show_error("That recovery copy can't be read, chief.");
      store_.set_aside(leftover);
      continue;
    }
    open_as_modified(doc_, std::move(boards), leftover.copy.document.toStdString(), leftover.copy.current);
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
