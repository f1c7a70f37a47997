#pragma once
// The editor's only top-level window: menu bar, the three panes in their
// sunken frames, and the two-part status bar. It owns the document, the
// choices the panes share and the brick images; its views follow the
// document through its signals, and every command goes through dispatch().
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "commands/environment.h"
#include "document/board_document.h"
#include "drawing/brick_images.h"
#include "pane_tools/selections.h"
#include "panes/board_status.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class BoardPane;
class BrickPicker;
class PalettePicker;
class ClipboardWatch;
class FileWatch;
class Overview;
class FlagsDialog;
class RecoveryHooks;
class ToolStatus;
class ToolBox;
class FileCommands;
class EditCommands;
class BoardCommands;
class ToolCommands;
class CompareCommands;

inline constexpr int pane_edge = 2;  // the sunken edge around each pane

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the whole start-up: bricks, panes, settings, zoom, Board menu,
  // status, palette 0, the board. A start file (the command line's) is
  // opened in place of the remembered one. The window keeps `env` and hands
  // it on: its folders to the settings, the commands and the stores of
  // backups and recovery copies, its bricks and board images to the panes,
  // its name block to the PDB name dialog.
  explicit MainWindow(Environment env, const std::optional<std::string>& start_file = std::nullopt);
  ~MainWindow() override;

  Document& document() { return doc_; }
  // This run's recovery copy of the document's unsaved changes, in the
  // user's data folder; its slot goes with the window.
  RecoveryHooks& recovery() { return *recovery_; }
  const BrickImages& bricks() const { return bricks_; }
  Selections& selections() { return selections_; }
  std::uint8_t zoom() const { return selections_.zoom; }

  // The action of a command of the menus; null for any other id.
  QAction* action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
  }
  // Carries out one command: through its action while the action is
  // enabled, else (a key pressed while the item is greyed) the command
  // itself, which then finds nothing to do or says why. An identifier that
  // names no command does nothing.
  void dispatch(int id);

  // What is left of the window's refresh once the views follow the
  // document themselves (the board pane, the overview, the Bonus Flags
  // dialog, the status bar's parts): the status bar's text written again,
  // Next and Prev, then the added items. Gives the board count.
  int refresh();
  // The items' states, as every change of the set leaves them: Next and
  // Prev, then the added items.
  void update_items();
  void update_board_menu();
  // The added items: Cut and Copy need a board, Paste a board on the
  // clipboard, the moves a neighbour.
  void update_added_items();
  // Paste: a board on the clipboard and room for one more board in a file.
  void update_paste_item();
  // Cut, Copy and Paste say whether they take cells or a board.
  void update_edit_texts();
  // The Tools menu's checks, the pane's pointer and the status bar's tool part.
  void update_tool_items();
  // A new board image, the Zoom menu's check, the panes placed and the
  // window fitted around them, then everything redrawn. A value outside
  // 4..12 changes nothing.
  void set_zoom(std::uint8_t z);
  // Makes the board at `position` current; nothing when there is no such
  // board or it is current already.
  void go_to_board(int position);
  // Opens the Bonus Flags dialog, or brings the open one to the front.
  void open_flags_dialog();
  // Opens the overview, or brings the open one to the front.
  void open_overview();
  // Settings saved, dialogs closed, boards and brick images released, in
  // that order; closing the window runs it once.
  void shutdown_editor();

  // The window's parts as it made them, for its own files and for tests to
  // look at; which parts they are only the window changes.
  QMenu* file_menu() const { return file_menu_; }
  QMenu* edit_menu() const { return edit_menu_; }  // between File and Board
  QMenu* board_menu() const { return board_menu_; }
  QMenu* zoom_menu() const { return zoom_menu_; }
  QMenu* tools_menu() const { return tools_menu_; }  // between Zoom and Help
  QMenu* help_menu() const { return help_menu_; }
  QWidget* client() const { return client_; }  // holds the panes
  QFrame* board_frame() const { return board_frame_; }
  QFrame* brick_frame() const { return brick_frame_; }
  QFrame* palette_frame() const { return palette_frame_; }
  ToolBox* tool_box() const { return tool_box_; }
  BoardPane* board_pane() const { return board_pane_; }
  BrickPicker* brick_picker() const { return brick_picker_; }
  PalettePicker* palette_picker() const { return palette_picker_; }
  QLabel* status_part0() const { return board_status_->part0(); }
  QLabel* status_part1() const { return board_status_->part1(); }
  // A status bar part of our own, shown where the original parts leave room.
  void add_status_part(QLabel* part) { board_status_->add_part(part); }
  ToolStatus* status_tool() const { return status_tool_; }
  ClipboardWatch* clipboard_watch() const { return clipboard_watch_; }
  FileWatch* file_watch() const { return file_watch_; }
  // The open Bonus Flags dialog and overview; null when closed.
  QPointer<FlagsDialog> flags_dialog() const { return flags_dialog_; }
  QPointer<Overview> overview_window() const { return overview_window_; }
  // File > Compare With... and what a comparison shows in the window.
  CompareCommands& compare() const { return *compare_commands_; }
  bool is_shut_down() const { return shut_down_; }
  // The window goes without the shutdown steps (no settings saved): a
  // test's or a benchmark's window, whose user settings are not the user's.
  void mark_shut_down() { shut_down_ = true; }

 signals:
  // The window closes for good: what goes with its boards can still read them.
  void shuttingDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Activated, the window compares the file with what it loaded or saved.
  void changeEvent(QEvent* event) override;
  // A dropped .zbd file is opened as Open opens it, after the save prompt;
  // anything else is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void create_menus();
  void create_panes();
  void follow_document();
  void update_title();
  void check_file_later();
  // The commands of each menu, in classes of their own; made once the
  // panes are.
  void create_commands();
  // The command itself, as its action's slot runs it.
  void run_command(int id);
  // Escape, Enter, Delete and Shift+arrows for the selected cells; false
  // when the key is not theirs.
  bool tool_key(QKeyEvent* event);
  // The command of a key that no enabled action took: the command whose
  // action has it as a shortcut (the item is greyed, or the key came from
  // the overview), else, without Alt, the original item whose key it is
  // whatever else is held.
  std::optional<int> command_of_key(QKeyCombination key) const;
  void open_dropped_file(const std::string& path);

  // First: what follows is made with it.
  const Environment env_;

  QMenu* file_menu_ = nullptr;
  QMenu* edit_menu_ = nullptr;
  QMenu* board_menu_ = nullptr;
  QMenu* zoom_menu_ = nullptr;
  QMenu* tools_menu_ = nullptr;
  QMenu* help_menu_ = nullptr;
  QWidget* client_ = nullptr;
  QFrame* board_frame_ = nullptr;
  QFrame* brick_frame_ = nullptr;
  QFrame* palette_frame_ = nullptr;
  ToolBox* tool_box_ = nullptr;
  BoardPane* board_pane_ = nullptr;
  BrickPicker* brick_picker_ = nullptr;
  PalettePicker* palette_picker_ = nullptr;
  BoardStatus* board_status_ = nullptr;
  // The tool and mirror in use, at the right of the status bar; hidden for
  // the brush without a mirror, where the bar is the original two parts.
  ToolStatus* status_tool_ = nullptr;
  ClipboardWatch* clipboard_watch_ = nullptr;
  // Watches the document's file for other programs' changes; gone once the
  // shutdown has run.
  FileWatch* file_watch_ = nullptr;
  QPointer<FlagsDialog> flags_dialog_;
  QPointer<Overview> overview_window_;
  // Set once the shutdown has run, so that it runs once.
  bool shut_down_ = false;

  Document doc_;
  Selections selections_;
  BrickImages bricks_;
  std::map<int, QAction*> actions_;
  std::unique_ptr<FileCommands> file_commands_;
  std::unique_ptr<EditCommands> edit_commands_;
  std::unique_ptr<BoardCommands> board_commands_;
  std::unique_ptr<ToolCommands> tool_commands_;
  std::unique_ptr<CompareCommands> compare_commands_;
  // After the document: it follows it, and goes first.
  std::unique_ptr<RecoveryHooks> recovery_;
};
