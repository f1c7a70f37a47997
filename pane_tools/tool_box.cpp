/*
 * Passes mouse cells and keys to the tool in use and emits previewChanged when what the pane
 * should draw has changed. Handlers do their work inside watching(), which compares shown_board()
 * and frame() with the copies kept from its last run. Calls nest, as with finish() inside
 * tool_chosen(): the inner one updates the copies and signals first, so the outer one reports only
 * a further change.
 */
#include "pane_tools/tool_box.h"

#include "document/board_document.h"
#include "pane_tools/pick_tool.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_registry.h"

ToolBox::ToolBox(Document& doc, Selections& choices, QObject* parent)
    : QObject(parent), doc_(doc), choices_(choices), ctx_{doc, choices, doc.selection()}, tools_(make_tools()) {
  // With seven tools, a stored 7 or -1 falls back to tool 0.
  in_use_ = choices_.tool >= 0 && choices_.tool < static_cast<int>(tools_.size()) ? choices_.tool : 0;
  connect(&choices_, &Selections::toolChanged, this, &ToolBox::tool_chosen);
  // A new set, or the file read again: a drag over the old board ends.
  connect(&doc_, &Document::setReplaced, this, [this] { current().finish(ctx_); });
}

ToolBox::~ToolBox() = default;

template <class F>
void ToolBox::watching(F&& f) {
  f();
  std::optional<Board> shown = shown_board();
  std::optional<CellRect> frame = this->frame();
  if (shown == shown_ && frame == frame_) return;
  shown_ = std::move(shown);
  frame_ = frame;
  emit previewChanged();
}

// The tool or the mirror changed: whatever is under way ends, and so does
// the selection.
void ToolBox::tool_chosen() {
  watching([this] {
    // Must come before in_use_ changes: current() would otherwise be the new tool, and the old
    // one's drag would go on.
    finish();
    doc_.selection().select(std::nullopt);
    // Unlike in the constructor, a number out of range keeps the tool already in use.
    if (choices_.tool >= 0 && choices_.tool < static_cast<int>(tools_.size())) in_use_ = choices_.tool;
  });
  emit toolChanged();
}

void ToolBox::press(const CellEvent& e) {
  watching([&] {
    // A second button during a drag changes nothing.
    if (current().busy()) return;
    if (e.modifiers & Qt::AltModifier)
      pick_brick(ctx_, e);
    else
      current().press(ctx_, e);
  });
}

void ToolBox::move(const CellEvent& e) {
  watching([&] { current().move(ctx_, e); });
}

void ToolBox::release(const CellEvent& e) {
  watching([&] { current().release(ctx_, e); });
}

bool ToolBox::escape() {
  bool ended = false;
  // The || stops at the first success, so Escape during a drag keeps the selection; a second press
  // ends it.
  watching([&] { ended = current().cancel(ctx_) || doc_.selection().end(); });
  return ended;
}

bool ToolBox::key(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad's Enter carries this flag and would fail the NoModifier tests below.
  modifiers &= ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) return escape();
  CellSelection& s = doc_.selection();
  if (!s.area()) return false;
  bool taken = false;
  watching([&] {
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      taken = s.drop();
    } else if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) {
      s.empty_cells();
      taken = true;
    } else if (modifiers == Qt::ShiftModifier && !current().busy()) {
      // Shift and an arrow move the selected cells; the arrows alone keep
      // going to the next and previous board.
      const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
      const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
      // Shift+Left gives (-1, 0); a key that is no arrow gives (0, 0) and stays untaken.
      if (dx || dy) taken = s.move_by(dx, dy);
    }
  });
  return taken;
}

void ToolBox::finish() {
  watching([this] {
    doc_.end_stroke();
    current().finish(ctx_);
    doc_.selection().drop();
  });
}

std::optional<Board> ToolBox::shown_board() const {
  if (std::optional<Board> preview = current().preview(ctx_)) return preview;
  const Board* board = doc_.current_board();
  return board ? doc_.selection().with_floating(*board) : std::nullopt;
}

std::optional<CellRect> ToolBox::frame() const { return current().frame(ctx_); }
