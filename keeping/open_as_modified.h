#pragma once
// Board set file bytes that come from elsewhere than the document's file (a
// backup, a recovery copy) opened as the document of that file with unsaved
// changes: nothing is written until the user saves.
#include <QByteArray>
#include <string>

class Document;

// False, with nothing changed, when the bytes are not a whole board set.
// The board `current` is made current (-1, or one beyond the set: the
// last, as after Open).
bool open_as_modified(Document& doc, const QByteArray& bytes, const std::string& path, int current = -1);
