/*
 * Turns the File menu's command ids, and Help's About, into calls on the document they share. New
 * and Open pass the save prompt first, and Cancel there leaves the set and the window's items
 * untouched. An import from the menu and one from a file already named meet in import_boards_from,
 * which reads, lets the user pick, then inserts.
 */
#include "window/file_commands.h"

#include <QMetaObject>
#include <QWidget>
#include <utility>

#include "commands/backup_commands.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "dialogs/dialogs.h"
#include "dialogs/import_boards_dialog.h"
#include "document/board_document.h"
#include "document/pack_edits.h"
#include "window/commands.h"
#include "window/pack_refusal.h"

// The references are kept, so their objects must outlive this one. `refresh` is called untested:
// an empty function would throw.
FileCommands::FileCommands(Document& doc, const Environment& env, const BrickImages& bricks, QWidget* window,
                           std::function<void()> refresh)
    : doc_(doc), env_(env), bricks_(bricks), window_(window), refresh_(std::move(refresh)) {}

bool FileCommands::run(int id) {
  switch (id) {
    case IDM_NEW:
      // Cancel still returns true, because the command was recognised and is finished.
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
    case IDM_IMPORT_BOARDS:
      import_boards();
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

void FileCommands::import_boards() {
  if (const auto choice = choose_import_file(doc_, env_)) import_boards_from(QString::fromStdString(choice->path));
}

void FileCommands::import_boards_from(const QString& path) {
  // The set is full: no board can come in, whatever is picked.
  if (doc_.count() >= max_file_boards) {
    platform::show_error(msg_board_limit);
    return;
  }
  const std::optional<BoardBlocks> boards = read_boards_to_import(path.toStdString());
  if (!boards) return;
  const std::optional<std::vector<int>> picked =
      run_import_boards_dialog(*boards, QString::fromStdString(platform::display_name(path.toStdString())), bricks_, window_);
  if (!picked) return;
  BoardBlocks chosen(picked->size());
  // Each pick is an index into the boards read: picks 0 and 2 of three copy the first and third,
  // in the picker's order.
  for (std::size_t i = 0; i < picked->size(); ++i) chosen[i] = (*boards)[static_cast<std::size_t>((*picked)[i])];
  // Without the leading :: the name would find the member function, which takes no arguments.
  say_pack_refusal(::import_boards(doc_, chosen));
}
