/*
 * Turns keys into command identifiers and carries the commands out on the document. The two key
 * functions only look up; dispatch acts. It ends any stroke, runs the command, and then either
 * returns at once or breaks out of the switch to one shared refresh. Identifiers its own switch
 * does not know go to run_added, whose result decides whether that refresh follows. Board jumps go
 * through go_to_board, which refreshes by itself.
 */
#include "shell/commands.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <Qt>

#include "board/board_set.h"
#include "edits/board_clipboard.h"
#include "edits/history.h"
#include "edits/paint_stroke.h"
#include "panes/board_pane.h"
#include "files/board_set_file.h"
#include "platform/platform.h"
#include "shell/backup_commands.h"
#include "shell/clipboard_watch.h"
#include "shell/dialogs.h"
#include "document/document.h"
#include "shell/document_commands.h"
#include "shell/go_to_dialog.h"
#include "shell/main_window.h"
#include "shell/overview.h"
#include "shell/zoom.h"

std::optional<int> command_for_key(int key) {
  switch (key) {
    case Qt::Key_Left:
      return IDM_PREV;
    case Qt::Key_Right:
      return IDM_NEXT;
    case Qt::Key_Plus:   // keypad +, and the main keyboard's = / + key shifted
    case Qt::Key_Equal:  // the main keyboard's = / + key
      return IDM_ZOOM_MORE;
    case Qt::Key_Minus:       // keypad -, and the main keyboard's - / _ key
    case Qt::Key_Underscore:  // the main keyboard's - / _ key shifted
      return IDM_ZOOM_LESS;
    case Qt::Key_F1:
      return IDM_INSERT;
    case Qt::Key_F2:
      return IDM_APPEND;
    case Qt::Key_F3:
      return IDM_DELETE;
    case Qt::Key_F12:
      return IDM_FLAGS;
    default:
      return std::nullopt;
  }
}

std::optional<int> added_command_for_key(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const bool shift = mods & Qt::ShiftModifier;
  if (alt && !ctrl) {
    if (key == Qt::Key_Left) return IDM_MOVE_EARLIER;
    if (key == Qt::Key_Right) return IDM_MOVE_LATER;
    // Other Alt keys stop here; otherwise Alt+F4 would reach the F4 case below and open the
    // overview.
    return std::nullopt;
  }
  // Ctrl and Alt together give no command; Windows reports AltGr this way, so typing with it
  // triggers nothing.
  if (alt) return std::nullopt;
  if (ctrl) {
    switch (key) {
      case Qt::Key_Z:
        return shift ? IDM_REDO : IDM_UNDO;
      case Qt::Key_Y:
        return IDM_REDO;
      case Qt::Key_X:
        return IDM_CUT;
      case Qt::Key_C:
        return IDM_COPY;
      case Qt::Key_V:
        return IDM_PASTE;
      case Qt::Key_G:
        return IDM_GOTO;
      default:
        break;
    }
  }
  // Ctrl with a key not listed above arrives here too, so Ctrl+Home gives IDM_FIRST just as Home
  // does.
  switch (key) {
    case Qt::Key_Home:
      return IDM_FIRST;
    case Qt::Key_End:
      return IDM_LAST;
    case Qt::Key_F4:
      return IDM_OVERVIEW;
    default:
      return std::nullopt;
  }
}

// To be called after current_board or the board set changes. The board count found by the status
// update is handed back for dispatch to hold against max_file_boards.
int refresh() {
  const int count = update_status().count;
  update_board_menu();
  redraw_board();
  update_added_items();
  edits::follow_document();
  overview_follow();
  flags_dialog_follow();
  return count;
}

void go_to_board(int position) {
  // Done before current_board moves, so the stroke ends while the board it was painted on is still
  // current.
  edits::end_stroke();
  Board* b = board_at(position);
  // A position without a board, or the board already shown, needs no refresh.
  if (!b || b == current_board) return;
  current_board = b;
  refresh();
}

namespace {

// The added commands; true when the refresh follows.
bool run_added(int id) {
  switch (id) {
    case IDM_UNDO:
      return edits::undo();
    case IDM_REDO:
      return edits::redo();
    case IDM_COPY:
      copy_board();
      return false;
    case IDM_CUT:
      // The copy comes first: when it fails, the board is not cut.
      return copy_board() && edits::cut();
    case IDM_PASTE: {
      // A pasted board beyond what a file holds could never be saved.
      if (board_index(nullptr) >= max_file_boards) {
        platform::show_error(msg_board_limit);
        return false;
      }
      if (!main_window) return false;
      // Anything but a board on the clipboard changes nothing.
      const ClipboardWatch::Taken taken = main_window->clipboard_watch->take();
      if (taken.no_answer) platform::show_error(msg_clipboard_no_answer);
      // The paste depends on the block alone; no_answer only brings up the message. Without a
      // block no refresh follows.
      return taken.block && edits::paste(*taken.block);
    }
    case IDM_MOVE_EARLIER:
      return edits::move_earlier();
    case IDM_MOVE_LATER:
      return edits::move_later();
    case IDM_FIRST:
      go_to_board(0);
      return false;
    case IDM_LAST:
      // board_index(nullptr) serves as the number of boards, so with 5 boards this goes to
      // position 4.
      go_to_board(board_index(nullptr) - 1);
      return false;
    case IDM_GOTO:
      // The position counts from 0, as for IDM_FIRST; an empty result leaves the current board
      // alone.
      if (const auto position = run_go_to_dialog(main_window)) go_to_board(*position);
      return false;
    case IDM_OVERVIEW:
      open_overview(main_window);
      return false;
    default:
      return false;
  }
}

}  // namespace

void dispatch(int id) {
  // An id of 0x107D1 becomes 0x7D1, which is 2001, IDM_NEW.
  id &= 0xFFFF;
  // A stroke still being painted ends before any command.
  edits::end_stroke();
  // Insert and Append make a board even past what a file holds; the user
  // is told at once, not at the next save.
  bool tell_limit = false;
  switch (id) {
    case IDM_NEW:
      // ask_save also gives Cancel when the user chose Yes but the save did not succeed, so
      // unsaved boards are not thrown away then.
      if (ask_save() == platform::Answer::Cancel) return;
      new_board_set();
      break;
    case IDM_OPEN:
      if (ask_save() == platform::Answer::Cancel) return;
      open_board_set();
      break;
    case IDM_REOPEN:
      // No prompt here: reopen_board_set asks by itself, and only when the file could not be
      // opened.
      reopen_board_set();
      break;
    case IDM_SAVE:
      save_board_set();
      // The return skips refresh, which would otherwise make this call, so the history is brought
      // in step with the saved document here.
      edits::follow_document();
      return;
    case IDM_SAVEAS:
      save_board_set_as();
      edits::follow_document();
      return;
    case IDM_EXPORT:
      export_board_set();
      return;
    case IDM_RESTORE_BACKUP:
      restore_backup();
      break;
    case IDM_EXIT:
      // Queued, so the window closes from the event loop after this dispatch has returned, not in
      // the middle of it.
      if (main_window) QMetaObject::invokeMethod(main_window, "close", Qt::QueuedConnection);
      return;
    case IDM_NEXT:
      // At the last board nothing changes, so there is no refresh.
      if (!current_board || !current_board->next) return;
      current_board = current_board->next;
      break;
    case IDM_PREV:
      if (!current_board || !current_board->prev) return;
      current_board = current_board->prev;
      break;
    // Insert, Append and Delete mark the document also when nothing
    // changed; a failed insert or append adds no step to the history.
    case IDM_INSERT:
      edits::insert();
      mark_modified();
      tell_limit = true;
      break;
    case IDM_APPEND:
      edits::append();
      mark_modified();
      tell_limit = true;
      break;
    case IDM_DELETE:
      edits::remove();
      mark_modified();
      break;
    case IDM_FLAGS:
      open_flags_dialog(main_window);
      return;
    case IDM_ZOOM_MORE:
      set_zoom(static_cast<std::uint8_t>(zoom + 1));
      return;
    case IDM_ZOOM_LESS:
      set_zoom(static_cast<std::uint8_t>(zoom - 1));
      return;
    case IDM_ABOUT:
      run_about_dialog(main_window);
      return;
    default:
      if (id >= IDM_ZOOM_100 && id <= IDM_ZOOM_300) {
        // Identifiers 2201 to 2209 map to zoom values 4 to 12; 2205, for example, gives 4 + 4 = 8.
        set_zoom(static_cast<std::uint8_t>(4 + (id - IDM_ZOOM_100)));
        return;
      }
      // An identifier that names no command also gets false from run_added and ends here.
      if (!run_added(id)) return;
      break;
  }
  // refresh() must stay the left operand: it has to run for each command that gets here, whatever
  // tell_limit says. The new board is thus also shown before the message box opens.
  if (refresh() > max_file_boards && tell_limit) platform::show_error(msg_board_limit);
}
