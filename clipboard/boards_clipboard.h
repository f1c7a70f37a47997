#pragma once
// Several boards on the clipboard: their blocks under a private type, the
// count (two bytes, high first) and then each board's 110 bytes, which are
// the bytes of a board set file; together with the text `zelm-tool text`
// prints, so that boards go into a text file, a chat or a review and come
// back. Text in either of that text's forms pastes, also written by hand:
// it is read by the reader `zelm-tool build` uses. One board keeps the
// board clipboard's own forms (board_clipboard.h), so that everything that
// took one board before takes it still.
#include <QString>
#include <string>

#include "files/board_blocks.h"

class QMimeData;

inline constexpr const char* boards_mime_type = "application/x-zelmor-boards";

// Both forms of `boards`: for one board the board clipboard's, for several
// the private form and the text in its first form (board lines and their
// clipboard forms). Null for no boards.
QMimeData* boards_mime_data(const BoardBlocks& boards);

// What the clipboard gives a paste of boards.
struct ClipBoards {
  BoardBlocks boards;  // none when the clipboard holds no boards
  // A form of several boards that is not whole: the private form of the
  // wrong length or count, or a text that begins as the text of a set
  // ("zelmor-boards") and cannot be read to its end. Nothing is pasted.
  bool damaged = false;
  std::string why;  // for a damaged text, the reader's line and reason
};
// The boards of the clipboard's data: a whole private form of several
// boards, else of one board, else the text of several boards or of one.
ClipBoards boards_from_mime(const QMimeData* data);
// Whether a text's first word (blank lines, '#' comments and a byte-order
// mark before it do not count) names the text of a set, whole or not.
bool names_boards_text(const QString& text);

// Puts the boards on the system clipboard; false for none.
bool copy_boards(const BoardBlocks& boards);
// The boards on the system clipboard.
ClipBoards boards_on_clipboard();
