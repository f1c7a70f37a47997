#pragma once
// The editor's only top-level window: menu bar, the three panes in their
// sunken frames, and the two-part status bar.
#include <QMainWindow>
#include <map>
#include <optional>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class BoardPane;
class BrickPicker;
class PalettePicker;
class ClipboardWatch;
struct BoardPlace;

inline constexpr int status_part0_width = 60;
inline constexpr int pane_edge = 2;  // the sunken edge around each pane

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the whole start-up: bricks, panes, settings, zoom, Board menu,
  // status, palette 0, the board. A start file (the command line's) is
  // opened in place of the remembered one.
  explicit MainWindow(const std::optional<std::string>& start_file = std::nullopt);
  ~MainWindow() override;

  // The action of a command of the menus; null for any other id.
  QAction* action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
  }

  QMenu* file_menu = nullptr;
  QMenu* edit_menu = nullptr;  // between File and Board
  QMenu* board_menu = nullptr;
  QMenu* zoom_menu = nullptr;
  QMenu* help_menu = nullptr;
  // Items added beyond the original menus.
  QAction* undo_item = nullptr;
  QAction* redo_item = nullptr;
  QAction* cut_item = nullptr;
  QAction* copy_item = nullptr;
  QAction* paste_item = nullptr;
  QAction* move_earlier_item = nullptr;
  QAction* move_later_item = nullptr;
  QAction* go_to_item = nullptr;
  QAction* overview_item = nullptr;
  QWidget* client = nullptr;  // holds the panes
  QFrame* board_frame = nullptr;
  QFrame* brick_frame = nullptr;
  QFrame* palette_frame = nullptr;
  BoardPane* board_pane = nullptr;
  BrickPicker* brick_picker = nullptr;
  PalettePicker* palette_picker = nullptr;
  QLabel* status_part0 = nullptr;
  QLabel* status_part1 = nullptr;
  ClipboardWatch* clipboard_watch = nullptr;
  // The board count that the status bar shows.
  int board_count = 0;
  // Set once the shutdown has run, so that it runs once.
  bool shut_down = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A dropped .zbd file is opened as Open opens it, after the save prompt;
  // anything else is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::map<int, QAction*> actions_;
  void create_menus();
  void create_panes();
};

// The main window while it exists.
extern MainWindow* main_window;

// Gives the current board's position and the count it shows.
BoardPlace update_status();
void update_board_menu();
// The added items: Undo and Redo follow the history, Cut and Copy need a
// board, Paste a board on the clipboard, the moves a neighbour.
void update_added_items();
// Paste: a board on the clipboard and room for one more board in a file.
void update_paste_item();

// Settings, boards and brick images released, in that order; the main
// window calls it when it closes.
void shutdown_editor();
