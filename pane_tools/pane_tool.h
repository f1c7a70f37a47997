#pragma once
// A tool of the board pane: what a press, a drag and a release of the
// mouse do to the board, what it shows while under way, and how it presents
// itself (its name, its pointer, its sign, its Tools menu item and key). The
// pane hands it cells, never pixels; its changes of the board go through
// the document, each use one step of the history.
//
// A new tool is one file (a class and its make function) and one line in
// pane_tools/tool_list.h.
#include <QCursor>
#include <QPixmap>
#include <QString>
#include <optional>

#include "board/board_tools.h"

class Document;
class CellSelection;
class Selections;
class QPainter;

// What a tool works on.
struct ToolContext {
  Document& doc;
  Selections& choices;  // the bricks, the palette and the mirror
  CellSelection& selection;
};

// A press, a move or a release of the mouse over a cell of the board (the
// cell may lie off the board: a drag goes on outside it).
struct CellEvent {
  CellPos cell;
  Qt::MouseButton button = Qt::NoButton;  // pressed or released; none for a move
  Qt::MouseButtons buttons;               // held after the event
  Qt::KeyboardModifiers modifiers;
};

class PaneTool {
 public:
  virtual ~PaneTool() = default;

  // --- How it presents itself
  // Its name in the status bar: "Filled Rectangle".
  virtual QString name() const = 0;
  // A shorter name for a narrow status bar; the name when it has none.
  virtual QString short_name() const { return name(); }
  // Its Tools menu item, with its mnemonic: "Filled Rec&tangle".
  virtual QString menu_text() const = 0;
  // Its key, in QKeySequence's portable form: "Shift+R".
  virtual QString key() const = 0;
  // Whether what it paints is mirrored when a mirror is on.
  virtual bool takes_mirror() const { return true; }
  // Its sign in a 14 by 14 square at `box`'s top left, drawn with the
  // painter's pen; the pointer and the status bar show it.
  virtual void draw_sign(QPainter& painter, QRect box) const = 0;
  // The pointer over the board: a small cross at the hot spot, the sign beside it.
  virtual QCursor cursor() const;
  // The sign alone, 16 by 16, as the status bar shows it.
  virtual QPixmap sign() const;

  // --- What it does
  virtual void press(ToolContext& ctx, const CellEvent& event) = 0;
  virtual void move(ToolContext&, const CellEvent&) {}
  virtual void release(ToolContext&, const CellEvent&) {}
  // Escape: what is under way ends with nothing changed. False when nothing was.
  virtual bool cancel(ToolContext&) { return false; }
  // What is under way ends before another change of the document, with
  // nothing changed; by default as Escape ends it.
  virtual void finish(ToolContext& ctx) { cancel(ctx); }
  // Whether a drag is under way (a second button then changes nothing).
  virtual bool busy() const { return false; }
  // The board to show in place of the document's while a drag is under way.
  virtual std::optional<Board> preview(const ToolContext&) const { return std::nullopt; }
  // The dashed frame over the board: the selection, or where a dragged
  // block would land.
  virtual std::optional<CellRect> frame(const ToolContext& ctx) const;

 protected:
  // A press the drawing tools take: the left or right button on a cell of
  // a board. Ends the stroke being painted.
  static bool takes_press(ToolContext& ctx, const CellEvent& event);
  // The picker entry of the pressed button, and the code it paints.
  static int entry_of(const ToolContext& ctx, Qt::MouseButton button);
  static CellCode code_of(const ToolContext& ctx, int entry);
  // The cells and, when the tool takes one, their mirror images.
  std::vector<CellPos> mirrored_cells(const ToolContext& ctx, const std::vector<CellPos>& cells) const;
};
