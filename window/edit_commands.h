#pragma once
// The Edit menu's commands: Undo and Redo, Cut, Copy and Paste (of the
// selected cells when there are some, else of the boards selected in the
// overview when there are several, else of the whole board), and Replace
// Bricks.
class BrickImages;
class ClipboardWatch;
class Document;
class QStatusBar;
class QWidget;
class Selections;
struct ClipCells;

class EditCommands {
 public:
  // `window` owns the Replace Bricks dialog; `bar` shows what a paste could
  // not use and how many cells Replace Bricks changed.
  EditCommands(Document& doc, Selections& selections, ClipboardWatch& clipboard, const BrickImages& bricks,
               QWidget* window, QStatusBar* bar);
  // Carries out the command; false when `id` is none of this menu's.
  bool run(int id);

 private:
  void paste();
  void replace_bricks();
  // The selected cells on the clipboard; false when none are selected.
  bool copy_selected_cells();
  // The boards selected in the overview on the clipboard; false unless
  // several are selected.
  bool copy_selected_boards();
  // Cells on the clipboard pasted over the board, not yet dropped.
  void paste_cells(const ClipCells& cells);

  Document& doc_;
  Selections& selections_;
  ClipboardWatch& clipboard_;
  const BrickImages& bricks_;
  QWidget* window_;
  QStatusBar* bar_;
};
