#include "window/edit_commands.h"

#include <QStatusBar>
#include <optional>

#include "board/board_format.h"
#include "board/board_set.h"
#include "board/board_tools.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/boards_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "clipboard/clipboard_watch.h"
#include "dialogs/replace_bricks_dialog.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_registry.h"
#include "platform/platform.h"
#include "window/commands.h"
#include "window/pack_refusal.h"

EditCommands::EditCommands(Document& doc, Selections& selections, ClipboardWatch& clipboard, const BrickImages& bricks,
                           QWidget* window, QStatusBar* bar)
    : doc_(doc), selections_(selections), clipboard_(clipboard), bricks_(bricks), window_(window), bar_(bar) {}

bool EditCommands::run(int id) {
  switch (id) {
    case IDM_UNDO:
      doc_.undo();
      return true;
    case IDM_REDO:
      doc_.redo();
      return true;
    // With cells selected, Cut and Copy take them; else the boards
    // selected in the overview, else the whole current board.
    case IDM_COPY:
      if (!copy_selected_cells() && !copy_selected_boards()) copy_board(doc_.current_board());
      return true;
    case IDM_CUT:
      if (copy_selected_cells())
        doc_.selection().empty_cells();
      else if (copy_selected_boards())
        say_pack_refusal(cut_boards(doc_));
      else if (copy_board(doc_.current_board()))
        doc_.cut_board();
      return true;
    case IDM_PASTE:
      paste();
      return true;
    case IDM_REPLACE_BRICKS:
      replace_bricks();
      return true;
    default:
      return false;
  }
}

void EditCommands::paste() {
  const ClipboardWatch::Taken taken = clipboard_.take();
  if (taken.no_answer) {
    platform::show_error(msg_clipboard_no_answer);
    return;
  }
  // Cells on the clipboard float over the board until dropped.
  if (taken.cells) {
    paste_cells(*taken.cells);
    return;
  }
  // Several boards go in after the current one as one step, or not at all.
  if (!taken.boards.empty()) {
    say_pack_refusal(paste_boards(doc_, taken.boards));
    return;
  }
  // Anything but a board on the clipboard changes nothing, and says why.
  if (!taken.block) {
    using Damaged = ClipboardWatch::Taken::Damaged;
    bar_->showMessage(taken.damaged == Damaged::Board    ? msg_paste_board_damaged
                      : taken.damaged == Damaged::Boards ? msg_paste_boards_damaged
                      : taken.damaged == Damaged::Cells  ? msg_paste_cells_damaged
                                                         : msg_paste_nothing,
                      status_message_ms);
    return;
  }
  // A pasted board beyond what a file holds could never be saved.
  if (doc_.count() >= max_file_boards) {
    platform::show_error(msg_board_limit);
    return;
  }
  if (!doc_.paste_board(*taken.block)) platform::show_error(msg_board_alloc);
}

void EditCommands::replace_bricks() {
  const Brick find{selections_.left_brick, std::nullopt};
  const Brick with{selections_.right_brick, std::nullopt};
  const std::optional<ReplaceRequest> request = run_replace_bricks_dialog(window_, bricks_, find, with);
  if (!request) return;
  const long n = doc_.change_codes(replace_table(request->find, request->with, selections_.current_palette),
                                   request->every_board, QStringLiteral("Replace Bricks"));
  bar_->showMessage(n == 1 ? QStringLiteral("1 cell changed.") : QStringLiteral("%1 cells changed.").arg(n),
                    status_message_ms);
}

bool EditCommands::copy_selected_boards() {
  if (doc_.board_selection().count() < 2) return false;
  return copy_boards(chosen_blocks(doc_));
}

bool EditCommands::copy_selected_cells() {
  const std::optional<CellBlock> cells = doc_.selection().cells();
  if (!cells) return false;
  const CellRect area = *doc_.selection().area();
  copy_cells_to_clipboard(*cells, {area.x, area.y});
  return true;
}

void EditCommands::paste_cells(const ClipCells& cells) {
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
