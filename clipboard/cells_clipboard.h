#pragma once
// The clipboard form of a block of cells (the Select tool's copy): the
// codes with the cell they were copied from under a private type, together
// with a text form (hex, one line per row) that survives a text editor and
// can be pasted back.
#include <QString>
#include <optional>

#include "board/board_tools.h"

class QMimeData;

inline constexpr const char* cells_mime_type = "application/x-zelmor-cells";
// The first word of the text form.
inline constexpr const char* cells_text_tag = "zelmor-cells";

// A block of cells as the clipboard gives it back.
struct ClipCells {
  CellBlock block;
  // The top left cell it was copied from; only the private form keeps it.
  std::optional<CellPos> origin;
  bool operator==(const ClipCells&) const = default;
};

// "zelmor-cells W H", then H lines of W codes, each line ending in a line feed.
QString cells_text(const CellBlock& block);
// The block of a text form; case and the kind and amount of spacing (spaces,
// tabs, line ends) do not matter. A size off the board, a wrong number of
// codes or anything else gives nullopt.
std::optional<CellBlock> cells_from_text(const QString& text);
// Whether a text's first word names the cells' text form, whole or not.
bool names_cells_text(const QString& text);

// Both forms of the block copied with its top left cell at `origin`. The
// block is 1..9 cells wide and 1..12 high.
QMimeData* cells_mime_data(const CellBlock& block, CellPos origin);
// The private form if present and whole, else the text form (no origin).
std::optional<ClipCells> cells_from_mime(const QMimeData* data);

// Puts the block on the system clipboard; a block that does not fit on a
// board is not put there.
void copy_cells_to_clipboard(const CellBlock& block, CellPos origin);
// The block on the system clipboard, if it holds one.
std::optional<ClipCells> cells_on_clipboard();
