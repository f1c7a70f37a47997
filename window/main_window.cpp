#include "window/main_window.h"
#include "window/board_commands.h"
#include "window/compare_commands.h"
#include "window/edit_commands.h"
#include "window/file_commands.h"
#include "window/tool_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "board/board_set.h"
#include "document/document_title.h"
#include "files/board_set_file.h"
#include "panes/board_pane.h"
#include "pane_tools/tool_box.h"
#include "pane_tools/tool_registry.h"
#include "drawing/brick_images.h"
#include "panes/pickers.h"
#include "clipboard/clipboard_watch.h"
#include "qt_platform/qt_platform.h"
#include "keeping/recovery_hooks.h"
#include "window/commands.h"
#include "window/menu_table.h"
#include "dialogs/dialogs.h"
#include "commands/document_commands.h"
#include "keeping/file_watch.h"
#include "panes/overview.h"
#include "window/settings.h"
#include "panes/tool_status.h"
#include "window/zoom.h"

namespace {

QFrame* sunken_frame(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  f->setLineWidth(pane_edge);
  f->setFocusPolicy(Qt::NoFocus);
  return f;
}

constexpr const char* board_file_suffix = "zbd";

// The local board set file that a drag carries: exactly one file, named
// *.zbd; anything else is not for the editor.
std::optional<std::string> dragged_board_file(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QString path = urls.front().toLocalFile();
  if (QFileInfo(path).suffix().compare(board_file_suffix, Qt::CaseInsensitive) != 0) return std::nullopt;
  return path.toStdString();
}

// Takes a drag the editor can use as a copy: the source keeps its file.
void accept_board_file(QDropEvent* event) {
  if (!dragged_board_file(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

MainWindow::MainWindow(Environment env, const std::optional<std::string>& start_file) : env_(std::move(env)) {
  setObjectName("mainwc");
  setWindowTitle(program_name);
  setWindowIcon(QIcon(":/zelm-ed.png"));
  setAcceptDrops(true);
  platform::qt_backend().main_window = this;
  platform::qt_backend().pdb_name_block = env_.pdb_name_block;

  // The window itself holds the keyboard focus (its panes never take it).
  // The menu bar, used from the keyboard, takes the focus and gives it back
  // to whatever held it before; with nothing holding it the bar kept it,
  // and Escape, which the bar always takes, no longer reached the board.
  setFocusPolicy(Qt::ClickFocus);
  setFocus();
  create_menus();
  bricks_.load_bricks(env_.brick_prefix);
  create_panes();
  create_commands();
  follow_document();
  file_watch_ = new FileWatch(doc_);
  // Coming back from another program: its changes to the file show now.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) check_file_later();
  });
  ToolSettings tools;
  load_settings(doc_, selections_.zoom, env_, start_file, &tools);
  selections_.set_tool(tools.tool);
  selections_.set_mirror(static_cast<Mirror>(tools.mirror));
  update_tool_items();
  connect(&selections_, &Selections::toolChanged, this, &MainWindow::update_tool_items);
  connect(statusBar(), &QStatusBar::messageChanged, this, &MainWindow::update_tool_items);
  connect(&doc_.selection(), &CellSelection::changed, this, &MainWindow::update_edit_texts);
  connect(&doc_.board_selection(), &BoardSelection::changed, this, &MainWindow::update_added_items);
  // The load above is where the history starts.
  doc_.history().clear();
  recovery_ = std::make_unique<RecoveryHooks>(doc_, env_.data_dir);
  set_zoom(selections_.zoom);
  update_board_menu();
  board_pane_->redraw_board();
  update_added_items();
  update_title();
}

MainWindow::~MainWindow() {
  if (platform::qt_backend().main_window != this) return;
  platform::qt_backend().main_window = nullptr;
  platform::qt_backend().pdb_name_block = new_pdb_name_block;
}

// The views (the board pane, the overview, the Bonus Flags dialog) follow
// the document themselves; any change but a painted cell refreshes the
// window's own parts: the status bar and the items' states.
void MainWindow::follow_document() {
  for (auto signal : {&Document::boardInserted, &Document::boardRemoved, &Document::currentChanged,
                      &Document::boardChanged})
    connect(&doc_, signal, this, &MainWindow::update_items);
  connect(&doc_, &Document::boardMoved, this, &MainWindow::update_items);
  connect(&doc_, &Document::setReplaced, this, &MainWindow::update_items);
  connect(&doc_, &Document::boardsChanged, this, &MainWindow::update_items);
  connect(&doc_, &Document::fileChanged, this, &MainWindow::update_title);
  connect(&doc_, &Document::noted, this, [this](const QString& text, int ms) { statusBar()->showMessage(text, ms); });
  connect(&doc_, &Document::noteWithdrawn, this, [this](const QString& text) {
    if (statusBar()->currentMessage() == text) statusBar()->clearMessage();
  });
  connect(&doc_, &Document::modifiedChanged, this, &MainWindow::update_title);
  // The choices that the pickers make: the pane paints with them, the
  // brick picker shows the palette.
  connect(&selections_, &Selections::changed, brick_picker_, qOverload<>(&QWidget::update));
}

void MainWindow::update_title() {
  const std::string& file = doc_.current_file();
  platform::set_title(document_title(file.empty() ? std::string() : platform::display_name(file), doc_.modified()));
}

void MainWindow::create_menus() {
  // One action per command, made from the menu table; every item calls
  // dispatch with its command.
  std::vector<QMenu*> menus;
  for (const Menu& entry : menu_table()) {
    // The commands without an item are the window's own actions.
    QMenu* top = entry.title ? menuBar()->addMenu(QString::fromUtf8(entry.title)) : nullptr;
    if (top) menus.push_back(top);
    std::map<std::string, QMenu*> submenus;
    for (const MenuItem& item : entry.items) {
      if (!item.id) {
        top->addSeparator();
        continue;
      }
      if (!top) {
        QAction* a = new QAction(QString::fromUtf8(item.text), this);
        a->setData(item.id);
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
        connect(a, &QAction::triggered, this, [this, id = item.id] { run_command(id); });
        addAction(a);
        actions_[item.id] = a;
        continue;
      }
      QMenu* menu = top;
      if (item.submenu) {
        QMenu*& sub = submenus[item.submenu];
        if (!sub) sub = top->addMenu(QString::fromUtf8(item.submenu));
        menu = sub;
      }
      QAction* a = menu->addAction(QString::fromUtf8(item.text));
      a->setData(item.id);
      a->setCheckable(item.checkable);
      a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
      if (item.id == IDM_UNDO || item.id == IDM_REDO) {
        // Undo and Redo are the history's own actions: they follow it and
        // run it. Their text stays the table's.
        QAction* own = item.id == IDM_UNDO ? doc_.history().createUndoAction(menu) : doc_.history().createRedoAction(menu);
        menu->removeAction(a);
        delete a;
        a = own;
        menu->addAction(a);
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
        const QString text = QString::fromUtf8(item.text);
        a->setText(text);
        connect(&doc_.history(), item.id == IDM_UNDO ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, a,
                [a, text] { a->setText(text); });
      } else {
        connect(a, &QAction::triggered, this, [this, id = item.id] { run_command(id); });
      }
      a->setData(item.id);
      // Keys reach an item also while its menu is closed, a submenu's too.
      if (!a->shortcuts().isEmpty()) addAction(a);
      actions_[item.id] = a;
    }
  }
  file_menu_ = menus.at(0);
  edit_menu_ = menus.at(1);
  board_menu_ = menus.at(2);
  zoom_menu_ = menus.at(3);
  tools_menu_ = menus.at(4);
  help_menu_ = menus.at(5);
  // One tool and one mirror at a time.
  auto* tool_group = new QActionGroup(this);
  for (int id = IDM_TOOL_BRUSH; id < IDM_TOOL_BRUSH + tool_count(); ++id) tool_group->addAction(action(id));
  auto* mirrors = new QActionGroup(this);
  for (int id = IDM_MIRROR_OFF; id < IDM_MIRROR_OFF + mirror_count; ++id) mirrors->addAction(action(id));
  action(IDM_NEXT)->setEnabled(false);
  action(IDM_PREV)->setEnabled(false);
  // What the clipboard holds is asked only when it changes, never making
  // the window wait.
  clipboard_watch_ = new ClipboardWatch(this);
  connect(clipboard_watch_, &ClipboardWatch::changed, this, [this] { update_paste_item(); });
#ifndef Q_OS_WIN
  // Escape out of a menu gives the keys back to the window at once, as the
  // desktop's own programs do on Linux; Qt would leave the menu bar holding
  // them with nothing to show it. On Windows the bar keeps them with its
  // title highlighted until a second Escape, as Windows's own programs do.
  for (QMenu* menu : {file_menu_, edit_menu_, board_menu_, zoom_menu_, tools_menu_, help_menu_}) menu->installEventFilter(this);
#endif
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      qobject_cast<QMenu*>(watched)) {
    // Once the menu has closed and handed the keys to the bar, the bar lets go.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!menuBar()->hasFocus() || QApplication::activePopupWidget()) return;
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(menuBar(), &escape);
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::create_panes() {
  client_ = new QWidget(this);
  client_->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(client_);
  board_frame_ = sunken_frame(client_);
  brick_frame_ = sunken_frame(client_);
  palette_frame_ = sunken_frame(client_);
  tool_box_ = new ToolBox(doc_, selections_, this);
  board_pane_ = new BoardPane(doc_, bricks_, selections_, *tool_box_, env_.board_image, board_frame_);
  brick_picker_ = new BrickPicker(selections_, bricks_, brick_frame_);
  palette_picker_ = new PalettePicker(selections_, palette_frame_);
  for (QWidget* pane : {static_cast<QWidget*>(board_pane_), static_cast<QWidget*>(brick_picker_),
                        static_cast<QWidget*>(palette_picker_)}) {
    pane->setFocusPolicy(Qt::NoFocus);
    pane->move(pane_edge, pane_edge);
  }

  statusBar()->setSizeGripEnabled(false);
  board_status_ = new BoardStatus(doc_, statusBar());
  // The tool part takes all the room beyond part 1's text; hidden, it leaves
  // part 1 filling the rest of the bar as before.
  constexpr int tool_part_stretch = 1000;
  status_tool_ = new ToolStatus(this);
  statusBar()->addPermanentWidget(status_tool_, tool_part_stretch);
  status_tool_->hide();
  // The window's size follows the panes alone: the user cannot drag it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The actions' shortcuts have been tried when a key arrives here. What is
// left: the keys of the selected cells, the key of an item that is greyed
// (its command still runs, and does nothing or says why, as the same key
// does while the item is enabled), and the original items' keys, which
// work with Shift or Ctrl held too.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (tool_key(event)) {
    event->accept();
    return;
  }
  if (auto id = command_of_key(event->keyCombination())) {
    dispatch(*id);
    event->accept();
    return;
  }
  // Other keys with Alt stay with the menu bar.
  if (event->modifiers() & Qt::AltModifier) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // Any other key does nothing.
  event->accept();
}

std::optional<int> MainWindow::command_of_key(QKeyCombination key) const {
  // Home and End on the keypad are the same keys.
  const QKeySequence keys(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
  for (const auto& [id, a] : actions_)
    if (a->shortcuts().contains(keys)) return id;
  if (key.keyboardModifiers() & Qt::AltModifier) return std::nullopt;
  return table_key_command(key.key());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Pasted cells not yet dropped are part of the set to save.
  if (!shut_down_) tool_box_->finish();
  if (!shut_down_ && ask_save(doc_, env_) == platform::Answer::Cancel) {
    event->ignore();
    return;
  }
  event->accept();
  shutdown_editor();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) check_file_later();
}

// After the event that asked for it: a question is not opened inside the
// activation.
void MainWindow::check_file_later() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (file_watch_) file_watch_->check();
      },
      Qt::QueuedConnection);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { accept_board_file(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) { accept_board_file(event); }

void MainWindow::dropEvent(QDropEvent* event) {
  const auto path = dragged_board_file(event->mimeData());
  if (!path) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The prompt and the reading run once the drop is over, so that the drag's
  // source is not kept waiting behind a question.
  QMetaObject::invokeMethod(this, [this, p = *path] { open_dropped_file(p); }, Qt::QueuedConnection);
}

void MainWindow::open_dropped_file(const std::string& path) {
  if (shut_down_) return;
  if (ask_save(doc_, env_) == platform::Answer::Cancel) return;
  open_board_set_file(doc_, path);
}

void MainWindow::shutdown_editor() {
  if (shut_down_) return;
  shut_down_ = true;
  emit shuttingDown();
  if (flags_dialog_) flags_dialog_->close();
  if (overview_window_) overview_window_->close();
  const ToolSettings tools{selections_.tool, static_cast<int>(selections_.mirror)};
  save_settings(doc_, selections_.zoom, env_, &tools);
  delete file_watch_;
  file_watch_ = nullptr;
  // The boards go with a set of none; the history with them.
  doc_.history().clear();
  doc_.replace({});
  bricks_.free_bricks();
}

void MainWindow::update_board_menu() {
  const int at = doc_.board_index();
  if (at < 0) return;
  action(IDM_NEXT)->setEnabled(at + 1 < doc_.count());
  action(IDM_PREV)->setEnabled(at > 0);
}

void MainWindow::update_added_items() {
  const bool board = doc_.current_board() != nullptr;
  action(IDM_CUT)->setEnabled(board);
  action(IDM_COPY)->setEnabled(board);
  // The moves take the chosen boards (the selected ones, else the current
  // one): greyed when they are all packed against that end of the set.
  const std::vector<int> chosen = doc_.board_selection().chosen();
  const int k = static_cast<int>(chosen.size());
  action(IDM_MOVE_EARLIER)->setEnabled(board && k > 0 && chosen.back() > k - 1);
  action(IDM_MOVE_LATER)->setEnabled(board && k > 0 && chosen.front() < doc_.count() - k);
  action(IDM_DUPLICATE)->setEnabled(board);
  action(IDM_GOTO)->setEnabled(board);
  update_paste_item();
}

void MainWindow::update_paste_item() {
  // Cells paste onto the board; a board needs room for one more in a file
  // (several boards that do not fit are refused with the limit's message).
  action(IDM_PASTE)->setEnabled(clipboard_watch_->holds_cells() ||
                         (clipboard_watch_->holds_board() && doc_.count() < max_file_boards));
  update_edit_texts();
}

int MainWindow::refresh() {
  // The views follow the document themselves; a refresh also when nothing
  // changed (New, Open and Reopen refresh after a cancelled chooser too)
  // writes the status bar's text again, then the items' states.
  board_status_->update_status();
  update_items();
  return doc_.count();
}

void MainWindow::update_items() {
  update_board_menu();
  update_added_items();
}

void MainWindow::go_to_board(int position) { doc_.go_to(position); }

void MainWindow::open_flags_dialog() {
  if (!flags_dialog_) {
    flags_dialog_ = new FlagsDialog(doc_, this);
    // OK, Cancel, Escape and the close box all end here; the dialog goes
    // at the next turn of the event loop, and is no longer the open one now.
    connect(flags_dialog_, &QDialog::finished, this, [this, dialog = flags_dialog_.data()] {
      if (flags_dialog_ == dialog) flags_dialog_ = nullptr;
    });
    flags_dialog_->show();
  }
  flags_dialog_->raise();
  flags_dialog_->activateWindow();
}

void MainWindow::open_overview() {
  if (!overview_window_) {
    overview_window_ = new Overview(doc_, bricks_, this);
    connect(overview_window_, &Overview::windowKey, this,
            [this](int key, Qt::KeyboardModifiers mods, bool* taken) {
              const std::optional<int> id = command_of_key(QKeyCombination(mods, static_cast<Qt::Key>(key)));
              if (!id) return;
              *taken = true;
              dispatch(*id);
            });
    // A board set file dropped on the overview brings its boards in after
    // the current board (dropped on this window, it is opened). The picker
    // opens once the drop is over, so that the drag's source is not kept
    // waiting behind it.
    connect(
        overview_window_, &Overview::importRequested, this,
        [this](const QString& path) {
          if (shut_down_) return;
          tool_box_->finish();
          file_commands_->import_boards_from(path);
        },
        Qt::QueuedConnection);
    compare_commands_->attach(overview_window_);
  }
  overview_window_->show();
  overview_window_->follow();
  overview_window_->raise();
  overview_window_->activateWindow();
}

bool MainWindow::tool_key(QKeyEvent* event) { return tool_box_->key(event->key(), event->modifiers()); }

void MainWindow::update_edit_texts() {
  const bool cells = doc_.selection().area().has_value();
  const bool boards = doc_.board_selection().count() > 1;
  const auto show = [this](int id, bool on_cells, bool on_boards) {
    const MenuItem& row = *menu_item(id);
    action(id)->setText(QString::fromUtf8(on_cells ? row.cells_text : on_boards ? row.boards_text : row.text));
  };
  show(IDM_CUT, cells, boards);
  show(IDM_COPY, cells, boards);
  show(IDM_PASTE, clipboard_watch_->holds_cells(), clipboard_watch_->holds_boards());
}

void MainWindow::update_tool_items() {
  const int tool = selections_.tool;
  const int mirror = static_cast<int>(selections_.mirror);
  action(IDM_TOOL_BRUSH + tool)->setChecked(true);
  action(IDM_MIRROR_OFF + mirror)->setChecked(true);
  status_tool_->show_tool(selections_.tool, selections_.mirror);
  // The brush without a mirror is the editor as it always was; a message
  // in the status bar (Replace Bricks' count) takes the whole bar for its time.
  status_tool_->setVisible((tool != 0 || mirror != 0) && statusBar()->currentMessage().isEmpty());
}
