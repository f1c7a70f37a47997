/*
 * Finds the main window showing the document by comparing addresses across the application's
 * top-level widgets, then sets or clears the message in its status bar.
 */
#include "shell/status_note.h"

#include <QApplication>
#include <QStatusBar>

#include "shell/main_window.h"

namespace {

QStatusBar* status_bar_of(const Document& doc) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<MainWindow*>(top); window && &window->document() == &doc) return window->statusBar();
  return nullptr;
}

}  // namespace

void show_status_note(const Document& doc, const QString& text, int ms) {
  if (QStatusBar* bar = status_bar_of(doc)) bar->showMessage(text, ms);
}

void clear_status_note(const Document& doc, const QString& text) {
  QStatusBar* bar = status_bar_of(doc);
  // A later message may have replaced the note, and that one must stay.
  if (bar && bar->currentMessage() == text) bar->clearMessage();
}
