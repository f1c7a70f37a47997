#pragma once
// The board clipboard: one board as its 110-byte file block under a private
// type, together with a text form (hex, one line per row) that survives a
// text editor and can be pasted back.
#include <QString>
#include <optional>

#include "files/board_block.h"

class QMimeData;

inline constexpr const char* board_mime_type = "application/x-zelmor-board";
// The first word of the text form.
inline constexpr const char* board_text_tag = "zelmor-board";

// "zelmor-board RR FF" (the reserved byte and the bonus flags), then the 12
// rows of 9 cells, each line ending in a line feed.
QString board_text(const BoardBlock& block);
// The block of a text form; case and the kind and amount of spacing (spaces,
// tabs, line ends) do not matter. Anything else gives nullopt.
std::optional<BoardBlock> board_from_text(const QString& text);
// Whether a text's first word names the board's text form, whole or not.
bool names_board_text(const QString& text);

// Both forms of the block, for the clipboard.
QMimeData* board_mime_data(const BoardBlock& block);
// The private form if present and whole, else the text form.
std::optional<BoardBlock> board_from_mime(const QMimeData* data);

struct Board;
// Puts the board on the system clipboard; false when there is none.
bool copy_board(const Board* b);
// The board on the system clipboard, if it holds one.
std::optional<BoardBlock> board_on_clipboard();
