#pragma once
// A note in the status bar of the window that shows a document, for what
// the editor does on its own behalf (a backup or a recovery copy it could
// not keep). A document of no window (a test's, a child's) shows nothing.
#include <QString>

class Document;

// Shows `text` for `ms` milliseconds; 0 keeps it until another message.
void show_status_note(const Document& doc, const QString& text, int ms);
// Takes `text` away if it is still shown.
void clear_status_note(const Document& doc, const QString& text);
