#pragma once
// A board set that comes from elsewhere than the document's file (a backup,
// a recovery copy) opened as the document of that file with unsaved
// changes: nothing is written until the user saves.
#include <string>
#include <vector>

#include "board/board_set.h"

class Document;

// The caller reads the boards whole first (files/board_set_read.h): a
// damaged copy must not leave the editor between the old boards and the
// new, nor with the blank board a cut file gives. The board `current` is
// made current (-1, or one beyond the set: the last, as after Open).
void open_as_modified(Document& doc, std::vector<Board> boards, const std::string& path, int current = -1);
