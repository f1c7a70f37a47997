#pragma once
// The recovery copy of this run, wired to the document: every change to it
// (a painted cell, a step, an undo, a redo, a set read in) schedules a copy
// while it has unsaved changes; once it has none (Save, New, Open, an undo
// back to the saved state) the copy goes; a clean exit removes the slot. At
// start-up the copies of runs that did not end cleanly are offered.
#include <QDate>
#include <QObject>
#include <string>

#include "keeping/recovery_keeper.h"
#include "keeping/recovery_store.h"
#include "platform/platform.h"

// The document's name in the offer when it has no file.
inline constexpr const char* untitled_name = "an untitled board set";

// "Zelm-Ed found unsaved changes to castle.zbd from 14:32. Recover them?",
// with the date before the time when the change was not made `today`
// ("from 2026-12-13 22:35").
std::string recovery_offer_text(const RecoverySnapshot& copy, const QDate& today);
std::string recovery_offer_text(const RecoverySnapshot& copy);
// The offer: that text, captioned "Zelm-Ed", with the question mark, Yes
// (the default) and No (Escape's answer).
platform::Question recovery_offer(const RecoverySnapshot& copy);

// Told once, at the start that finds them, of copies that cannot be read:
// the text, then the folder of each.
inline constexpr const char* msg_copies_kept_aside =
    "Zelm-Ed found unsaved changes it can't read (a damaged copy, or one kept by a later version). "
    "They were kept in:";
// In the status bar while recovery copies cannot be written.
inline constexpr const char* msg_no_recovery_copy = "No recovery copy was kept.";

class Document;

class RecoveryHooks : public QObject {
  Q_OBJECT
 public:
  // `root`: the editor's data folder, as the program's environment names it.
  RecoveryHooks(Document& doc, const QString& root, KeeperTiming timing = {}, QObject* parent = nullptr);

  // Asks about each copy left by a run that did not end cleanly, newest
  // first. Yes opens it as a modified document of its file, at the board
  // that was being edited, and ends the offers (the others wait for the
  // next start); No sets it aside for one more start, then it is deleted.
  // Copies that cannot be read are kept aside and named in one message.
  void offer_leftovers();
  // Writes the copy of unsaved changes now and waits until it is on the
  // disk: the process is about to end (a signal from outside).
  void keep_before_ending();

  RecoveryStore& store() { return store_; }
  RecoveryKeeper& keeper() { return keeper_; }

 private:
  // A change that leaves the document as saved needs no copy.
  void document_changed();

  Document& doc_;
  RecoveryStore store_;
  RecoveryKeeper keeper_;
};
