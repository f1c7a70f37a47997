// The window's side of the drawing tools: the Tools menu, the whole-board
// changes of the Board menu, Replace Bricks, and the keys that act on the
// selected cells. What a tool does to a board is in board/board_tools.h; the
// tools carry out the mouse's part (pane_tools/), the selected cells live
// beside the document (document/cell_selection.h).
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "board/board_tools.h"
#include "clipboard/cells_clipboard.h"
#include "pane_tools/tool_box.h"
#include "pane_tools/tool_registry.h"
#include "clipboard/clipboard_watch.h"
#include "window/commands.h"
#include "window/main_window.h"
#include "window/menu_table.h"
#include "dialogs/replace_bricks_dialog.h"
#include "panes/tool_status.h"

namespace {

// The Board menu's whole-board changes, on `area`.
Board changed_area(int id, const Board& b, CellRect area) {
  switch (id) {
    case IDM_FLIP_HORIZONTALLY:
      return flipped_horizontally(b, area);
    case IDM_FLIP_VERTICALLY:
      return flipped_vertically(b, area);
    case IDM_SHIFT_UP:
      return shifted(b, 0, -1, area);
    case IDM_SHIFT_DOWN:
      return shifted(b, 0, 1, area);
    case IDM_SHIFT_LEFT:
      return shifted(b, -1, 0, area);
    default:
      return shifted(b, 1, 0, area);
  }
}

// The step's name: the item's text without its mnemonic.
QString step_name(const QAction* a) { return a ? a->text().remove(QLatin1Char('&')) : QString(); }

}  // namespace

bool MainWindow::run_tool_command(int id) {
  if (id >= IDM_TOOL_BRUSH && id < IDM_TOOL_BRUSH + tool_count()) {
    selections_.set_tool(id - IDM_TOOL_BRUSH);
    return true;
  }
  if (id >= IDM_MIRROR_OFF && id < IDM_MIRROR_OFF + mirror_count) {
    selections_.set_mirror(static_cast<Mirror>(id - IDM_MIRROR_OFF));
    return true;
  }
  const Board* board = doc_.current_board();
  switch (id) {
    case IDM_MIRROR_NEXT:
      selections_.set_mirror(static_cast<Mirror>((static_cast<int>(selections_.mirror) + 1) % mirror_count));
      return true;
    case IDM_MAKE_SYMMETRIC:
      // Without a mirror chosen, the left half is the one copied.
      if (board)
        doc_.change_board(doc_.board_index(),
                          made_symmetric(*board, selections_.mirror == Mirror::Off ? Mirror::LeftRight : selections_.mirror),
                          QStringLiteral("Make Symmetric"));
      return true;
    case IDM_FLIP_HORIZONTALLY:
    case IDM_FLIP_VERTICALLY:
    case IDM_SHIFT_UP:
    case IDM_SHIFT_DOWN:
    case IDM_SHIFT_LEFT:
    case IDM_SHIFT_RIGHT:
      if (board)
        doc_.change_board(doc_.board_index(), changed_area(id, *board, doc_.selection().area().value_or(whole_board)),
                          step_name(action(id)));
      return true;
    case IDM_REPLACE_BRICKS:
      replace_bricks();
      return true;
    default:
      return false;
  }
}

void MainWindow::replace_bricks() {
  const Brick find{selections_.left_brick, std::nullopt};
  const Brick with{selections_.right_brick, std::nullopt};
  const std::optional<ReplaceRequest> request = run_replace_bricks_dialog(this, bricks_, find, with);
  if (!request) return;
  const long n = doc_.change_codes(replace_table(request->find, request->with, selections_.current_palette),
                                   request->every_board, QStringLiteral("Replace Bricks"));
  statusBar()->showMessage(n == 1 ? QStringLiteral("1 cell changed.") : QStringLiteral("%1 cells changed.").arg(n),
                           status_message_ms);
}

bool MainWindow::copy_selected_cells() {
  const std::optional<CellBlock> cells = doc_.selection().cells();
  if (!cells) return false;
  const CellRect area = *doc_.selection().area();
  copy_cells_to_clipboard(*cells, {area.x, area.y});
  return true;
}

void MainWindow::paste_cells(const ClipCells& cells) {
  // Pasted where they were copied from; a text form says no place, and its
  // cells go to the selection's corner, else the board's.
  CellPos at{0, 0};
  if (cells.origin)
    at = *cells.origin;
  else if (const auto area = doc_.selection().area())
    at = {area->x, area->y};
  selections_.set_tool(tool_index(QStringLiteral("Select")));
  doc_.selection().float_cells(cells.block, at);
}

bool MainWindow::tool_key(QKeyEvent* event) { return tool_box_->key(event->key(), event->modifiers()); }

void MainWindow::update_edit_texts() {
  const bool cells = doc_.selection().area().has_value();
  const auto show = [this](int id, bool on_cells) {
    const MenuItem& row = *menu_item(id);
    action(id)->setText(QString::fromUtf8(on_cells ? row.cells_text : row.text));
  };
  show(IDM_CUT, cells);
  show(IDM_COPY, cells);
  show(IDM_PASTE, clipboard_watch_->holds_cells());
}

void MainWindow::update_tool_items() {
  const int tool = selections_.tool;
  const int mirror = static_cast<int>(selections_.mirror);
  action(IDM_TOOL_BRUSH + tool)->setChecked(true);
  action(IDM_MIRROR_OFF + mirror)->setChecked(true);
  status_tool_->show_tool(selections_.tool, selections_.mirror);
  // The brush without a mirror is the editor as it always was; a message
  // in the status bar (Replace Bricks' count) takes the whole bar for its time.
  status_tool_->setVisible((tool != 0 || mirror != 0) && statusBar()->currentMessage().isEmpty());
}
