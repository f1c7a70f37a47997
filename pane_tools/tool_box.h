#pragma once
// The board pane's tools at work: one of each, the one the choices name in
// use. The pane hands it the mouse over cells; it hands them to the tool,
// after Alt+click (pick, with every tool). It also holds the keys of the
// selected cells and what must end before any command: the stroke, a drag,
// pasted cells not yet dropped.
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "pane_tools/pane_tool.h"

class ToolBox : public QObject {
  Q_OBJECT
 public:
  ToolBox(Document& doc, Selections& choices, QObject* parent = nullptr);
  ~ToolBox() override;

  PaneTool& current() { return *tools_.at(static_cast<std::size_t>(in_use_)); }
  const PaneTool& current() const { return *tools_.at(static_cast<std::size_t>(in_use_)); }

  void press(const CellEvent& event);
  void move(const CellEvent& event);
  void release(const CellEvent& event);
  // Escape: a drag ends with nothing changed; else pasted cells are dropped
  // and the selection ends. False when there was nothing to end.
  bool escape();
  // Enter drops pasted cells, Delete empties the selected cells, Shift and
  // an arrow move them; Escape as escape(). False when the key is not theirs
  // (or, but for Escape, nothing is selected).
  bool key(int key, Qt::KeyboardModifiers modifiers);
  // Before any command: the stroke ends, a drag ends with nothing changed,
  // pasted cells are dropped where they are.
  void finish();

  // What the pane shows in place of the document's board: the tool's
  // preview, else the board with the pasted cells over it; none: the board.
  std::optional<Board> shown_board() const;
  // The dashed frame over the board.
  std::optional<CellRect> frame() const;

 signals:
  // What shown_board() or frame() gives changed through a tool or a key
  // (the document's own changes are told by the document).
  void previewChanged();
  // Another tool is in use: its pointer goes on the pane.
  void toolChanged();

 private:
  // Runs a tool's handler, then says whether what is shown changed.
  template <class F>
  void watching(F&& f);
  void tool_chosen();

  Document& doc_;
  Selections& choices_;
  ToolContext ctx_;
  std::vector<std::unique_ptr<PaneTool>> tools_;
  int in_use_ = 0;
  std::optional<Board> shown_;
  std::optional<CellRect> frame_;
};
