#include "shell/main_window.h"

#include <QAction>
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

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "edits/history.h"
#include "edits/paint_stroke.h"
#include "panes/board_drawing.h"
#include "panes/board_pane.h"
#include "panes/brick_images.h"
#include "panes/pickers.h"
#include "shell/clipboard_watch.h"
#include "shell/qt_platform.h"
#include "shell/commands.h"
#include "shell/menu_table.h"
#include "shell/dialogs.h"
#include "document/document.h"
#include "shell/document_commands.h"
#include "shell/overview.h"
#include "shell/settings.h"
#include "shell/zoom.h"

MainWindow* main_window = nullptr;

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

void open_dropped_file(const std::string& path) {
  if (!main_window || main_window->shut_down) return;
  if (ask_save() == platform::Answer::Cancel) return;
  open_board_set_file(path);
  refresh();
}

}  // namespace

MainWindow::MainWindow(const std::optional<std::string>& start_file) {
  main_window = this;
  setObjectName("mainwc");
  setWindowTitle(program_name);
  setWindowIcon(QIcon(":/zelm-ed.png"));
  setAcceptDrops(true);
  platform::qt_backend().main_window = this;
  // A new editor starts a new history.
  edits::end_stroke();
  edits::clear_history();
  stroke_begins = [] { edits::begin_stroke(); };
  stroke_ends = [] {
    edits::end_stroke();
    overview_follow();
  };
  cell_painted = [] { overview_board_changed(); };

  create_menus();
  load_bricks();
  create_panes();
  load_settings(start_file);
  set_zoom(zoom);
  update_board_menu();
  update_status();
  recolour_bricks(palettes[0], 255);
  redraw_board();
  // The load above is where the history starts.
  edits::clear_history();
  update_added_items();
}

MainWindow::~MainWindow() {
  if (main_window == this) main_window = nullptr;
}

void MainWindow::create_menus() {
  // One action per command, made from the menu table; every item calls
  // dispatch with its command.
  std::vector<QMenu*> menus;
  for (const Menu& entry : menu_table()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(entry.title));
    menus.push_back(menu);
    for (const MenuItem& item : entry.items) {
      if (!item.id) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromUtf8(item.text));
      a->setData(item.id);
      a->setCheckable(item.checkable);
      a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.keys)));
      connect(a, &QAction::triggered, this, [id = item.id] { dispatch(id); });
      actions_[item.id] = a;
    }
  }
  file_menu = menus.at(0);
  edit_menu = menus.at(1);
  board_menu = menus.at(2);
  zoom_menu = menus.at(3);
  help_menu = menus.at(4);
  undo_item = action(IDM_UNDO);
  redo_item = action(IDM_REDO);
  cut_item = action(IDM_CUT);
  copy_item = action(IDM_COPY);
  paste_item = action(IDM_PASTE);
  move_earlier_item = action(IDM_MOVE_EARLIER);
  move_later_item = action(IDM_MOVE_LATER);
  go_to_item = action(IDM_GOTO);
  overview_item = action(IDM_OVERVIEW);
  action(IDM_NEXT)->setEnabled(false);
  action(IDM_PREV)->setEnabled(false);
  QUndoStack* history = &edits::history();
  connect(history, &QUndoStack::canUndoChanged, undo_item, &QAction::setEnabled);
  connect(history, &QUndoStack::canRedoChanged, redo_item, &QAction::setEnabled);
  // What the clipboard holds is asked only when it changes, never making
  // the window wait.
  clipboard_watch = new ClipboardWatch(this);
  connect(clipboard_watch, &ClipboardWatch::changed, this, [] { update_paste_item(); });
#ifndef Q_OS_WIN
  // Escape out of a menu gives the keys back to the window at once, as the
  // desktop's own programs do on Linux; Qt would leave the menu bar holding
  // them with nothing to show it. On Windows the bar keeps them with its
  // title highlighted until a second Escape, as Windows's own programs do.
  for (QMenu* menu : {file_menu, edit_menu, board_menu, zoom_menu, help_menu}) menu->installEventFilter(this);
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
  client = new QWidget(this);
  client->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(client);
  board_frame = sunken_frame(client);
  brick_frame = sunken_frame(client);
  palette_frame = sunken_frame(client);
  board_pane = new BoardPane(board_frame);
  brick_picker = new BrickPicker(brick_frame);
  palette_picker = new PalettePicker(palette_frame);
  for (QWidget* pane : {static_cast<QWidget*>(board_pane), static_cast<QWidget*>(brick_picker),
                        static_cast<QWidget*>(palette_picker)}) {
    pane->setFocusPolicy(Qt::NoFocus);
    pane->move(pane_edge, pane_edge);
  }

  status_part0 = new QLabel(this);
  status_part1 = new QLabel(this);
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(status_part0);
  statusBar()->addWidget(status_part1, 1);
  // Part 0 shows every board number whole: 60 pixels, or more when the font
  // needs it for the widest text.
  status_part0->setText(QStringLiteral("Board 65535"));
  status_part0->setFixedWidth(std::max(status_part0_width, status_part0->sizeHint().width()));
  status_part0->clear();
  // The window's size follows the panes alone: the user cannot drag it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (auto id = added_command_for_key(event->key(), event->modifiers())) {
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
  if (auto id = command_for_key(event->key())) dispatch(*id);
  event->accept();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!shut_down && ask_save() == platform::Answer::Cancel) {
    event->ignore();
    return;
  }
  event->accept();
  shutdown_editor();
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
  QMetaObject::invokeMethod(this, [p = *path] { open_dropped_file(p); }, Qt::QueuedConnection);
}

void shutdown_editor() {
  if (!main_window || main_window->shut_down) return;
  main_window->shut_down = true;
  if (flags_dialog) flags_dialog->close();
  close_overview();
  edits::end_stroke();
  save_settings();
  free_boards();
  edits::clear_history();
  free_bricks();
}

BoardPlace update_status() {
  // The real count, also past 32767 boards. One walk gives both numbers.
  const BoardPlace place = current_board_place();
  if (!main_window) return place;
  main_window->board_count = place.count;
  const int n = place.count;
  main_window->status_part1->setText(QString::number(n) + (n == 1 ? " Board Total" : " Boards Total"));
  main_window->status_part0->setText("Board " + QString::number(place.position));
  return place;
}

void update_board_menu() {
  if (!current_board || !main_window) return;
  main_window->action(IDM_NEXT)->setEnabled(current_board->next != nullptr);
  main_window->action(IDM_PREV)->setEnabled(current_board->prev != nullptr);
}

void update_added_items() {
  if (!main_window) return;
  MainWindow& w = *main_window;
  w.undo_item->setEnabled(edits::history().canUndo());
  w.redo_item->setEnabled(edits::history().canRedo());
  w.cut_item->setEnabled(current_board != nullptr);
  w.copy_item->setEnabled(current_board != nullptr);
  w.move_earlier_item->setEnabled(current_board && current_board->prev);
  w.move_later_item->setEnabled(current_board && current_board->next);
  w.go_to_item->setEnabled(current_board != nullptr);
  update_paste_item();
}

void update_paste_item() {
  if (!main_window) return;
  MainWindow& w = *main_window;
  w.paste_item->setEnabled(w.clipboard_watch->holds_board() && w.board_count < max_file_boards);
}
