#include "window/board_commands.h"

#include <QString>
#include <optional>
#include <utility>

#include "board/board_format.h"
#include "board/board_set.h"
#include "board/board_tools.h"
#include "dialogs/go_to_dialog.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "platform/platform.h"
#include "window/commands.h"
#include "window/menu_table.h"
#include "window/pack_refusal.h"

namespace {

// The whole-board changes, on `area`.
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
QString step_name(int id) { return QString::fromUtf8(menu_item(id)->text).remove(QLatin1Char('&')); }

}  // namespace

BoardCommands::BoardCommands(Document& doc, QWidget* window, std::function<void()> open_flags,
                             std::function<void()> open_overview)
    : doc_(doc), window_(window), open_flags_(std::move(open_flags)), open_overview_(std::move(open_overview)) {}

bool BoardCommands::several() const { return doc_.board_selection().count() > 1; }

bool BoardCommands::run(int id) {
  switch (id) {
    case IDM_NEXT:
      doc_.go_to(doc_.board_index() + 1);
      return true;
    case IDM_PREV:
      if (doc_.board_index() > 0) doc_.go_to(doc_.board_index() - 1);
      return true;
    case IDM_FIRST:
      doc_.go_to(0);
      return true;
    case IDM_LAST:
      doc_.go_to(doc_.count() - 1);
      return true;
    // Insert, Append and Delete mark the document also when nothing
    // changed; a board that cannot be made adds no step and is said at once.
    // Insert and Append make a board even past what a file holds; the user
    // is told at once, not at the next save.
    case IDM_INSERT:
    case IDM_APPEND:
      if (!(id == IDM_INSERT ? doc_.insert_board() : doc_.append_board())) platform::show_error(msg_board_alloc);
      doc_.mark_modified();
      if (doc_.count() > max_file_boards) platform::show_error(msg_board_limit);
      return true;
    // With several boards selected in the overview, Delete, the moves and
    // Duplicate take them all, each as one step.
    case IDM_DELETE:
      if (several())
        delete_boards(doc_);
      else
        doc_.delete_board();
      doc_.mark_modified();
      return true;
    case IDM_DUPLICATE:
      say_pack_refusal(duplicate_boards(doc_));
      return true;
    case IDM_FLAGS:
      open_flags_();
      return true;
    case IDM_MOVE_EARLIER:
      if (several())
        move_boards_by(doc_, -1);
      else
        doc_.move_board_earlier();
      return true;
    case IDM_MOVE_LATER:
      if (several())
        move_boards_by(doc_, 1);
      else
        doc_.move_board_later();
      return true;
    case IDM_GOTO:
      if (const auto position = run_go_to_dialog(window_, doc_.board_index(), doc_.count())) doc_.go_to(*position);
      return true;
    case IDM_OVERVIEW:
      open_overview_();
      return true;
    case IDM_FLIP_HORIZONTALLY:
    case IDM_FLIP_VERTICALLY:
    case IDM_SHIFT_UP:
    case IDM_SHIFT_DOWN:
    case IDM_SHIFT_LEFT:
    case IDM_SHIFT_RIGHT:
      if (const Board* board = doc_.current_board())
        doc_.change_board(doc_.board_index(), changed_area(id, *board, doc_.selection().area().value_or(whole_board)),
                          step_name(id));
      return true;
    default:
      return false;
  }
}
