#include "window/commands.h"

#include <QAction>
#include <QStatusBar>
#include <memory>

#include "pane_tools/tool_box.h"
#include "window/board_commands.h"
#include "window/compare_commands.h"
#include "window/edit_commands.h"
#include "window/file_commands.h"
#include "window/main_window.h"
#include "window/tool_commands.h"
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

void MainWindow::create_commands() {
  file_commands_ = std::make_unique<FileCommands>(doc_, env_, bricks_, this, [this] { refresh(); });
  edit_commands_ =
      std::make_unique<EditCommands>(doc_, selections_, *clipboard_watch_, bricks_, this, statusBar());
  board_commands_ = std::make_unique<BoardCommands>(
      doc_, this, [this] { open_flags_dialog(); }, [this] { open_overview(); });
  tool_commands_ = std::make_unique<ToolCommands>(doc_, selections_);
  compare_commands_ = std::make_unique<CompareCommands>(doc_, env_, *this);
}

void MainWindow::run_command(int id) {
  // A shape being dragged is cancelled, cells pasted and not yet dropped
  // are dropped where they are, before any command.
  tool_box_->finish();
  if (file_commands_->run(id) || edit_commands_->run(id) || board_commands_->run(id) || tool_commands_->run(id) ||
      compare_commands_->run(id))
    return;
  // The Zoom menu's are the window's own: the zoom sets its size.
  if (id == IDM_ZOOM_MORE)
    set_zoom(static_cast<std::uint8_t>(zoom() + 1));
  else if (id == IDM_ZOOM_LESS)
    set_zoom(static_cast<std::uint8_t>(zoom() - 1));
  else if (id >= IDM_ZOOM_100 && id <= IDM_ZOOM_300)
    set_zoom(static_cast<std::uint8_t>(4 + (id - IDM_ZOOM_100)));
}
