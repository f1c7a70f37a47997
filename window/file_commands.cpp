#include "window/file_commands.h"

#include <QMetaObject>
#include <QWidget>
#include <utility>

#include "commands/backup_commands.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "dialogs/dialogs.h"
#include "document/board_document.h"
#include "window/commands.h"

FileCommands::FileCommands(Document& doc, const Environment& env, QWidget* window, std::function<void()> refresh)
    : doc_(doc), env_(env), window_(window), refresh_(std::move(refresh)) {}

bool FileCommands::run(int id) {
  switch (id) {
    case IDM_NEW:
      if (ask_save(doc_, env_) == platform::Answer::Cancel) return true;
      new_board_set(doc_);
      refresh_();
      return true;
    case IDM_OPEN:
      if (ask_save(doc_, env_) == platform::Answer::Cancel) return true;
      open_board_set(doc_, env_);
      refresh_();
      return true;
    case IDM_REOPEN:
      reopen_board_set(doc_, env_);
      refresh_();
      return true;
    case IDM_SAVE:
      save_board_set(doc_, env_);
      return true;
    case IDM_SAVEAS:
      save_board_set_as(doc_, env_);
      return true;
    case IDM_EXPORT:
      export_board_set(doc_, env_);
      return true;
    case IDM_RESTORE_BACKUP:
      restore_backup(doc_, env_, window_);
      return true;
    // The window closes once this command is over, through its save prompt.
    case IDM_EXIT:
      QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
      return true;
    case IDM_ABOUT:
      run_about_dialog(window_);
      return true;
    default:
      return false;
  }
}
