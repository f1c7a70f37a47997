#pragma once
// The recovery copy of this run, wired to the document: every change to it
// (a painted cell, a step, an undo, a redo, a set read in) schedules a copy
// while it has unsaved changes; once it has none (Save, New, Open, an undo
// back to the saved state) the copy goes; a clean exit removes the slot. At
// start-up the copies of runs that did not end cleanly are offered.
#include <QObject>
#include <string>

#include "shell/recovery_keeper.h"
#include "shell/recovery_store.h"

// The document's name in the offer when it has no file.
inline constexpr const char* untitled_name = "an untitled board set";

// "Zelm-Ed found unsaved changes to castle.zbd from 14:32. Recover them?"
std::string recovery_offer_text(const RecoverySnapshot& copy);

class Document;

class RecoveryHooks : public QObject {
  Q_OBJECT
 public:
  // `root`: the user's data folder unless a test gives another.
  RecoveryHooks(Document& doc, const QString& root, KeeperTiming timing = {}, QObject* parent = nullptr);
  explicit RecoveryHooks(Document& doc, QObject* parent = nullptr);

  // Asks about each copy left by a run that did not end cleanly, newest
  // first. Yes opens it as a modified document of its file and ends the
  // offers (the others wait for the next start); No sets it aside for one
  // more start, then it is deleted.
  void offer_leftovers();

  RecoveryStore& store() { return store_; }
  RecoveryKeeper& keeper() { return keeper_; }

 private:
  // A change that leaves the document as saved needs no copy.
  void document_changed();

  Document& doc_;
  RecoveryStore store_;
  RecoveryKeeper keeper_;
};
