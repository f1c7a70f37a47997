#include "window/commands.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QAction>
#include <QStatusBar>
#include <Qt>

#include "board/board_set.h"
#include "clipboard/board_clipboard.h"
#include "clipboard/cells_clipboard.h"
#include "pane_tools/tool_box.h"
#include "files/board_set_file.h"
#include "platform/platform.h"
#include "commands/backup_commands.h"
#include "clipboard/clipboard_watch.h"
#include "dialogs/dialogs.h"
#include "commands/document_commands.h"
#include "dialogs/go_to_dialog.h"
#include "window/main_window.h"
#include "panes/overview.h"
#include "window/zoom.h"

void MainWindow::dispatch(int id) {
  // A stroke still being painted ends before any command, and so does what
  // a tool has under way.
  tool_box_->finish();
  QAction* a = action(id);
  if (a && a->isEnabled())
    a->trigger();
  else
    run_command(id);
}

// The added commands; true when the board count may have passed what a file holds.
bool MainWindow::run_added(int id) {
  switch (id) {
    case IDM_UNDO:
      doc_.undo();
      return false;
    case IDM_REDO:
      doc_.redo();
      return false;
    // With cells selected, Cut and Copy take them; else the whole board.
    case IDM_COPY:
      if (!copy_selected_cells()) copy_board(doc_.current_board());
      return false;
    case IDM_CUT:
      if (copy_selected_cells())
        doc_.selection().empty_cells();
      else if (copy_board(doc_.current_board()))
        doc_.cut_board();
      return false;
    case IDM_PASTE: {
      const ClipboardWatch::Taken taken = clipboard_watch_->take();
      if (taken.no_answer) {
        platform::show_error(msg_clipboard_no_answer);
        return false;
      }
      // Cells on the clipboard float over the board until dropped.
      if (taken.cells) {
        paste_cells(*taken.cells);
        return false;
      }
      // Anything but a board on the clipboard changes nothing, and says why.
      if (!taken.block) {
        using Damaged = ClipboardWatch::Taken::Damaged;
        statusBar()->showMessage(taken.damaged == Damaged::Board   ? msg_paste_board_damaged
                                 : taken.damaged == Damaged::Cells ? msg_paste_cells_damaged
                                                                   : msg_paste_nothing,
                                 status_message_ms);
        return false;
      }
      // A pasted board beyond what a file holds could never be saved.
      if (doc_.count() >= max_file_boards) {
        platform::show_error(msg_board_limit);
        return false;
      }
      if (!doc_.paste_board(*taken.block)) platform::show_error(msg_board_alloc);
      return false;
    }
    case IDM_MOVE_EARLIER:
      doc_.move_board_earlier();
      return false;
    case IDM_MOVE_LATER:
      doc_.move_board_later();
      return false;
    case IDM_FIRST:
      go_to_board(0);
      return false;
    case IDM_LAST:
      go_to_board(doc_.count() - 1);
      return false;
    case IDM_GOTO:
      if (const auto position = run_go_to_dialog(this, doc_.board_index(), doc_.count())) go_to_board(*position);
      return false;
    case IDM_OVERVIEW:
      open_overview();
      return false;
    default:
      return false;
  }
}

void MainWindow::run_command(int id) {
  // A shape being dragged is cancelled, cells pasted and not yet dropped
  // are dropped where they are, before any command.
  tool_box_->finish();
  if (run_tool_command(id)) return;
  switch (id) {
    // The window is refreshed after New, Open and Reopen even when the
    // chooser was cancelled or the file was refused.
    case IDM_NEW:
      if (ask_save(doc_, env_) == platform::Answer::Cancel) return;
      new_board_set(doc_);
      refresh();
      return;
    case IDM_OPEN:
      if (ask_save(doc_, env_) == platform::Answer::Cancel) return;
      open_board_set(doc_, env_);
      refresh();
      return;
    case IDM_REOPEN:
      reopen_board_set(doc_, env_);
      refresh();
      return;
    case IDM_SAVE:
      save_board_set(doc_, env_);
      return;
    case IDM_SAVEAS:
      save_board_set_as(doc_, env_);
      return;
    case IDM_EXPORT:
      export_board_set(doc_, env_);
      return;
    case IDM_RESTORE_BACKUP:
      restore_backup(doc_, env_, this);
      return;
    case IDM_EXIT:
      QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
      return;
    case IDM_NEXT:
      go_to_board(doc_.board_index() + 1);
      return;
    case IDM_PREV:
      if (doc_.board_index() > 0) go_to_board(doc_.board_index() - 1);
      return;
    // Insert, Append and Delete mark the document also when nothing
    // changed; a board that cannot be made adds no step and is said at once.
    // Insert and Append make a board even past what a file holds; the user
    // is told at once, not at the next save.
    case IDM_INSERT:
    case IDM_APPEND:
      if (!(id == IDM_INSERT ? doc_.insert_board() : doc_.append_board())) platform::show_error(msg_board_alloc);
      doc_.mark_modified();
      if (doc_.count() > max_file_boards) platform::show_error(msg_board_limit);
      return;
    case IDM_DELETE:
      doc_.delete_board();
      doc_.mark_modified();
      return;
    case IDM_FLAGS:
      open_flags_dialog();
      return;
    case IDM_ZOOM_MORE:
      set_zoom(static_cast<std::uint8_t>(zoom() + 1));
      return;
    case IDM_ZOOM_LESS:
      set_zoom(static_cast<std::uint8_t>(zoom() - 1));
      return;
    case IDM_ABOUT:
      run_about_dialog(this);
      return;
    default:
      if (id >= IDM_ZOOM_100 && id <= IDM_ZOOM_300) {
        set_zoom(static_cast<std::uint8_t>(4 + (id - IDM_ZOOM_100)));
        return;
      }
      run_added(id);
      return;
  }
}
