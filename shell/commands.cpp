#include "shell/commands.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <Qt>

#include "board/board_set.h"
#include "panes/board_pane.h"
#include "shell/dialogs.h"
#include "document/document.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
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

void refresh() {
  update_status();
  update_board_menu();
  redraw_board();
}

void dispatch(int id) {
  id &= 0xFFFF;
  switch (id) {
    case IDM_NEW:
      if (ask_save() == platform::Answer::Cancel) return;
      new_board_set();
      break;
    case IDM_OPEN:
      if (ask_save() == platform::Answer::Cancel) return;
      open_board_set();
      break;
    case IDM_REOPEN:
      reopen_board_set();
      break;
    case IDM_SAVE:
      save_board_set();
      return;
    case IDM_SAVEAS:
      save_board_set_as();
      return;
    case IDM_EXPORT:
      export_board_set();
      return;
    case IDM_EXIT:
      if (main_window) QMetaObject::invokeMethod(main_window, "close", Qt::QueuedConnection);
      return;
    case IDM_NEXT:
      if (!current_board || !current_board->next) return;
      current_board = current_board->next;
      break;
    case IDM_PREV:
      if (!current_board || !current_board->prev) return;
      current_board = current_board->prev;
      break;
    case IDM_INSERT:
      insert_board();
      mark_modified();
      break;
    case IDM_APPEND:
      append_board();
      mark_modified();
      break;
    case IDM_DELETE:
      delete_board();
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
      if (id >= IDM_ZOOM_100 && id <= IDM_ZOOM_300) set_zoom(static_cast<std::uint8_t>(4 + (id - IDM_ZOOM_100)));
      return;
  }
  refresh();
}
