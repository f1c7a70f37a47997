// A long, seeded run of random user actions on the real main window: presses
// and drags on the board pane, presses on both pickers, the ten keys, every
// menu command with random answers to the prompts and choosers, the Bonus
// Flags dialog, About, and Exit followed by a fresh start; and the added
// commands: undo, redo, cut, copy, paste, moving a board, going to a board
// and the overview; and steps on several boards: a selection moved to a gap
// or by places, deleted, duplicated, boards pasted, File > Import Boards with
// the picker clicked, each undone and redone now and then, checked against a
// plain model of the set's bytes. A model of the document and of its history follows every
// action and the editor is checked against it after each one; after each
// action, undoing every step since the last load must give the loaded bytes
// back, and redoing them the bytes before.
//
// ZELM_SESSION_ACTIONS sets the number of actions, ZELM_SESSION_SEED the seed;
// a failure names both and the action, so that it can be replayed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "board/board_tools.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "files/pdb_import.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "drawing/brick_images.h"
#include "panes/pickers.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "tests/file_support.h"
#include "tests/mouse_support.h"
#include "keeping/file_watch.h"
#include "window/commands.h"
#include "clipboard/clipboard_watch.h"
#include "dialogs/replace_bricks_dialog.h"
#include "dialogs/dialogs.h"
#include "dialogs/import_boards_dialog.h"
#include "document/board_document.h"
#include "files/board_text.h"
#include "clipboard/boards_clipboard.h"
#include "document/pack_edits.h"
#include "files/board_block.h"
#include "tests/modal_support.h"
#include "document/document_title.h"
#include "clipboard/board_clipboard.h"
#include "commands/document_commands.h"
#include "window/main_window.h"
#include "pane_tools/tool_registry.h"
#include "panes/overview.h"
#include "window/zoom.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::FileChoice;

// Small enough for the CI run; scripts/long_session.sh asks for many more.
constexpr unsigned long long default_actions = 10000;
constexpr unsigned long long default_seed = 20240611;
constexpr std::size_t history_length = 16;

unsigned long long env_number(const char* name, unsigned long long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 0);
  return end && *end == '\0' ? n : fallback;
}

// What reading a file as a board set would do, found from its bytes.
struct ReadOutcome {
  enum Kind { Missing, Short, Good, Bad, Unknown } kind = Missing;
  int boards = 0;  // Good: the count field
  bool operator==(const ReadOutcome&) const = default;
};

ReadOutcome outcome_on_disk(const std::string& path) {
  const std::optional<std::string> file = file_bytes(path);
  if (!file) return {};
  const std::string& bytes = *file;
  if (bytes.size() < 2) return {ReadOutcome::Short, 0};
  const int n = static_cast<std::uint8_t>(bytes[0]) * 256 + static_cast<std::uint8_t>(bytes[1]);
  if (n == 0 || bytes.size() >= 2 + static_cast<std::size_t>(board_block_bytes) * n) return {ReadOutcome::Good, n};
  return {ReadOutcome::Bad, 0};
}

// The answers queued for one action; the session hands a copy to the
// scripted backend and the model consumes its own copy in the same order.
struct Answers {
  std::deque<Answer> prompts;
  std::deque<std::optional<FileChoice>> files;
  std::deque<std::optional<std::string>> names;
};

// What the document and the editor should look like.
struct Model {
  int count = 1;
  int position = 0;
  std::string file;
  int modified = 0;
  // Start-up read a remembered file too short to hold a count: the file is
  // named but the title still shows the bare program name.
  bool title_without_file = false;
  int zoom = 4;
  int left = 1, right = 0, palette = 0;

  // The history: per step the count and position before and after it; the
  // clean step (-1: dropped by the bound); whether the set was replaced.
  struct Step {
    int count_before, position_before, count_after, position_after;
  };
  std::vector<Step> steps;
  int index = 0;
  int clean = 0;
  bool replaced = true;
  bool dropped = false;
  bool clipboard_board = false;

  void history_cleared() {
    steps.clear();
    index = 0;
    clean = 0;
    replaced = true;
    dropped = false;
  }
  // An edit that went from (count_before, position_before) to the state now.
  void push(int count_before, int position_before) {
    steps.resize(static_cast<std::size_t>(index));
    if (clean > index) clean = -1;
    steps.push_back({count_before, position_before, count, position});
    ++index;
    if (static_cast<int>(steps.size()) > Document::history_limit) {
      steps.erase(steps.begin());
      --index;
      clean = clean < 1 ? -1 : clean - 1;
      dropped = true;
    }
    modified = 1;
  }
  void follow_clean(bool was_clean) {
    if (was_clean != (index == clean)) modified = index == clean ? 0 : 1;
  }
  void undo() {
    if (index == 0) return;
    const bool was_clean = index == clean;
    --index;
    count = steps[static_cast<std::size_t>(index)].count_before;
    position = steps[static_cast<std::size_t>(index)].position_before;
    follow_clean(was_clean);
  }
  void redo() {
    if (index == static_cast<int>(steps.size())) return;
    const bool was_clean = index == clean;
    count = steps[static_cast<std::size_t>(index)].count_after;
    position = steps[static_cast<std::size_t>(index)].position_after;
    ++index;
    follow_clean(was_clean);
  }
  // Another program cut or deleted the document's file: the editor keeps the
  // boards, as unsaved changes that undo never takes back.
  void file_lost() {
    clean = -1;
    modified = 1;
  }
  // After every command: a document without unsaved changes is in the clean state.
  void follow_document() {
    if (!modified) clean = index;
  }

  // Per action: the answers left, the files written and the errors expected.
  Answers answers;
  std::map<std::string, ReadOutcome> written;
  std::vector<std::string> errors;
  int reads = 0;

  template <class T>
  std::optional<T> pop(std::deque<T>& q) {
    if (q.empty()) return std::nullopt;
    T v = std::move(q.front());
    q.pop_front();
    return v;
  }

  static bool writable(const std::string& path) {
    return !path.empty() && fs::is_directory(fs::path(path).parent_path()) && !fs::is_directory(path);
  }
  ReadOutcome outcome(const std::string& path) {
    auto it = written.find(path);
    return it != written.end() ? it->second : outcome_on_disk(path);
  }

  void name_document(const std::string& path) {
    file = path;
    modified = 0;
    title_without_file = false;
  }
  void one_blank_board() {
    count = 1;
    position = 0;
    name_document("");
    history_cleared();
  }

  // The message for a file that cannot be written.
  void cannot_write(const std::string& path) {
    const bool no_folder = !fs::is_directory(fs::path(path).parent_path());
    errors.push_back(write_failed_message(path, no_folder ? reason_no_folder : reason_is_folder));
  }

  bool save_as() {
    const auto choice = pop(answers.files).value_or(std::nullopt);
    if (!choice) return false;
    if (!writable(choice->path)) {
      cannot_write(choice->path);
      return false;
    }
    written[choice->path] = {ReadOutcome::Good, count};
    name_document(choice->path);
    return true;
  }
  bool save() {
    if (file.empty()) return save_as();
    if (!writable(file)) {
      cannot_write(file);
      return save_as();
    }
    written[file] = {ReadOutcome::Good, count};
    modified = 0;
    return true;
  }
  // A Yes whose save does not complete counts as Cancel.
  Answer ask_save() {
    if (!modified) return Answer::No;
    const Answer a = pop(answers.prompts).value_or(Answer::Cancel);
    if (a == Answer::Yes && !save()) return Answer::Cancel;
    return a;
  }
  void read(const std::string& path, ReadOutcome o) {
    if (o.kind == ReadOutcome::Good || o.kind == ReadOutcome::Bad) ++reads;
    if (o.kind == ReadOutcome::Good) {
      count = o.boards == 0 ? 1 : o.boards;
      position = count - 1;  // the last board of the file is current
      name_document(path);
      history_cleared();
    } else if (o.kind == ReadOutcome::Bad) {
      errors.push_back(msg_bad_file);
      one_blank_board();
    } else if (o.kind == ReadOutcome::Short && count == 0) {
      one_blank_board();  // never left without a board
    }
  }

  void new_set() {
    if (ask_save() != Answer::Cancel) one_blank_board();
  }
  void open() {
    if (ask_save() == Answer::Cancel) return;
    const auto choice = pop(answers.files).value_or(std::nullopt);
    if (!choice) return;
    if (import_kind(choice->path).empty())
      read(choice->path, outcome(choice->path));
    else
      pending_import = choice->path;  // its bytes are known once the command ran
  }

  // Open imports a .pdb or a .bin: "pdb", "bin", or empty for other files.
  static std::string import_kind(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".pdb" || ext == ".bin" ? ext.substr(1) : std::string();
  }
  std::optional<std::string> pending_import;
  // After the command: the boards of the import as a document with unsaved
  // changes and no file, whose clean state undo never reaches; or a message
  // naming the file and what is wrong, and no change.
  void resolve_import() {
    if (!pending_import) return;
    const std::string path = *pending_import;
    pending_import.reset();
    const std::optional<std::string> file = file_bytes(path);
    if (!fs::is_regular_file(path) || !file) return;
    const std::string& bytes = *file;
    const bool pdb = import_kind(path) == "pdb";
    std::string record = bytes, why;
    BoardBlocks boards;
    BoardSetRead read;
    if (pdb && !pdb_board_record(bytes, record, why)) read.result = ReadResult::NotDatabase;
    else if (read = read_board_set(record, boards); !read.ok()) why = read_failure_text(read);
    if (read.ok()) {
      ++reads;
      count = boards.empty() ? 1 : static_cast<int>(boards.size());
      position = count - 1;
      name_document("");
      history_cleared();
      clean = -1;
      modified = 1;
      return;
    }
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    if (why.back() != '.') why += '.';
    // The file is named as the system writes paths.
    const std::string shown = QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
    errors.push_back(std::string(pdb ? msg_not_board_database : msg_bad_file) + "\n\n" + shown + "\n" + why);
  }
  void reopen() {
    const ReadOutcome o = file.empty() ? ReadOutcome{} : outcome(file);
    if (o.kind != ReadOutcome::Missing) {
      read(file, o);
      return;
    }
    if (ask_save() != Answer::Cancel) one_blank_board();
  }
  void export_set() {
    const auto choice = pop(answers.files).value_or(std::nullopt);
    if (!choice) return;
    if (!writable(choice->path)) {
      cannot_write(choice->path);
      return;
    }
    if (choice->filter == 2) {
      const auto name = pop(answers.names).value_or(std::nullopt);
      // Without a name the file is left empty.
      written[choice->path] = name ? ReadOutcome{ReadOutcome::Unknown, 0} : ReadOutcome{ReadOutcome::Short, 0};
    } else {
      written[choice->path] = {ReadOutcome::Good, count};
    }
  }
  void insert() {
    const int c = count, p = position;
    if (count == 0) position = 0;
    ++count;
    push(c, p);
  }
  void append() {
    const int c = count, p = position;
    if (count > 0) ++position;
    ++count;
    push(c, p);
  }
  void remove() {
    modified = 1;
    if (count == 0) return;
    const int c = count, p = position;
    if (position < count - 1) {
      --count;
    } else if (position > 0) {
      --count;
      --position;
    }
    push(c, p);
  }
  void cut() {
    if (count == 0) return;
    clipboard_board = true;
    remove();
  }
  void paste() {
    if (!clipboard_board) return;
    append();
  }
  void move(int by) {
    const int to = position + by;
    if (count == 0 || to < 0 || to >= count) return;
    const int p = position;
    position = to;
    push(count, p);
  }
  void go_to(int to) {
    if (to >= 0 && to < count) position = to;
  }
  void set_zoom_to(int z) {
    if (z >= min_zoom && z <= max_zoom) zoom = z;
  }
  // Whether the main window goes away.
  bool close() { return ask_save() != Answer::Cancel; }
  // A fresh start after the settings were written.
  void start_again() {
    history_cleared();
    count = 0;
    position = 0;
    modified = 0;
    left = 1;
    right = 0;
    palette = 0;
    title_without_file = !file.empty();
    if (file.empty())
      count = 1;
    else
      reopen();
  }

  void command(int id) {
    switch (id) {
      case IDM_NEW:
        new_set();
        break;
      case IDM_OPEN:
        open();
        break;
      case IDM_REOPEN:
        reopen();
        break;
      case IDM_SAVE:
        save();
        break;
      case IDM_SAVEAS:
        save_as();
        break;
      case IDM_EXPORT:
        export_set();
        break;
      case IDM_NEXT:
        if (position < count - 1) ++position;
        break;
      case IDM_PREV:
        if (position > 0) --position;
        break;
      case IDM_INSERT:
        insert();
        break;
      case IDM_APPEND:
        append();
        break;
      case IDM_DELETE:
        remove();
        break;
      case IDM_ZOOM_MORE:
        set_zoom_to(zoom + 1);
        break;
      case IDM_ZOOM_LESS:
        set_zoom_to(zoom - 1);
        break;
      case IDM_UNDO:
        undo();
        break;
      case IDM_REDO:
        redo();
        break;
      case IDM_CUT:
        cut();
        break;
      case IDM_COPY:
        if (count > 0) clipboard_board = true;
        break;
      case IDM_PASTE:
        paste();
        break;
      case IDM_MOVE_EARLIER:
        move(-1);
        break;
      case IDM_MOVE_LATER:
        move(1);
        break;
      case IDM_DUPLICATE:
        // A copy of the current board after it, made current.
        if (count > 0) append();
        break;
      case IDM_FIRST:
        go_to(0);
        break;
      case IDM_LAST:
        go_to(count - 1);
        break;
      default:
        if (id >= IDM_ZOOM_100 && id <= IDM_ZOOM_300) set_zoom_to(4 + id - IDM_ZOOM_100);
        break;
    }
    follow_document();
  }
};

struct KeyRow {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  int command;  // 0: none
  const char* name;
  bool exact = false;  // the added keys: no Shift or Ctrl added at random
};

// The ten keys, and a few that give no command.
const KeyRow keys[] = {
    {Qt::Key_Left, Qt::NoModifier, IDM_PREV, "Left"},
    {Qt::Key_Right, Qt::NoModifier, IDM_NEXT, "Right"},
    {Qt::Key_Plus, Qt::KeypadModifier, IDM_ZOOM_MORE, "keypad +"},
    {Qt::Key_Equal, Qt::NoModifier, IDM_ZOOM_MORE, "="},
    {Qt::Key_Minus, Qt::KeypadModifier, IDM_ZOOM_LESS, "keypad -"},
    {Qt::Key_Minus, Qt::NoModifier, IDM_ZOOM_LESS, "-"},
    {Qt::Key_F1, Qt::NoModifier, IDM_INSERT, "F1"},
    {Qt::Key_F2, Qt::NoModifier, IDM_APPEND, "F2"},
    {Qt::Key_F3, Qt::NoModifier, IDM_DELETE, "F3"},
    {Qt::Key_F12, Qt::NoModifier, IDM_FLAGS, "F12"},
    {Qt::Key_A, Qt::NoModifier, 0, "A"},
    {Qt::Key_Up, Qt::NoModifier, 0, "Up"},
    {Qt::Key_F5, Qt::NoModifier, 0, "F5"},
    {Qt::Key_Z, Qt::ControlModifier, IDM_UNDO, "Ctrl+Z", true},
    {Qt::Key_Z, Qt::ControlModifier, IDM_UNDO, "Ctrl+Z", true},
    {Qt::Key_Y, Qt::ControlModifier, IDM_REDO, "Ctrl+Y", true},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, IDM_REDO, "Ctrl+Shift+Z", true},
    {Qt::Key_X, Qt::ControlModifier, IDM_CUT, "Ctrl+X", true},
    {Qt::Key_C, Qt::ControlModifier, IDM_COPY, "Ctrl+C", true},
    {Qt::Key_V, Qt::ControlModifier, IDM_PASTE, "Ctrl+V", true},
    {Qt::Key_Left, Qt::AltModifier, IDM_MOVE_EARLIER, "Alt+Left", true},
    {Qt::Key_Right, Qt::AltModifier, IDM_MOVE_LATER, "Alt+Right", true},
    {Qt::Key_Home, Qt::NoModifier, IDM_FIRST, "Home", true},
    {Qt::Key_End, Qt::NoModifier, IDM_LAST, "End", true},
    {Qt::Key_G, Qt::ControlModifier, IDM_GOTO, "Ctrl+G", true},
    {Qt::Key_Z, Qt::NoModifier, 0, "Z", true},
};

std::string button_name(Qt::MouseButton b) { return b == Qt::LeftButton ? "L" : b == Qt::RightButton ? "R" : "M"; }

std::string point_text(QPoint p) { return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")"; }

QtMessageHandler previous_handler = nullptr;

// The offscreen platform says on every resize and raise what it cannot do;
// that would bury the session's own output.
void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previous_handler)
    previous_handler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Closes the modal dialog that is about to run, once its loop has started.
void close_modal_soon(int tries = 50) {
  QTimer::singleShot(0, [tries] {
    if (QWidget* m = QApplication::activeModalWidget())
      m->close();
    else if (tries > 0)
      close_modal_soon(tries - 1);
  });
}

class Session {
 public:
  Session(unsigned long long seed, unsigned long long actions) : seed_(seed), actions_(actions), rng_(seed) {}

  void run() {
    ASSERT_TRUE(dir_.isValid());
    base_ = dir_.path().toStdString();
    pool_ = {base_ + "/a.zbd", base_ + "/b.zbd", base_ + "/c.bin", base_ + "/d.pdb", base_ + "/e"};
    missing_ = base_ + "/missing/f.zbd";

    QApplication::setQuitOnLastWindowClosed(false);
    previous_handler = qInstallMessageHandler(quiet_handler);
    env_ = Environment::in_folder(QString::fromStdString(base_ + "/editor"));
    // The program's folder holds the files the session opens and saves.
    env_.program_dir = base_ + "/";
    QGuiApplication::clipboard()->clear();
    start();
    check();

    for (action_ = 1; failures_.empty() && action_ <= actions_; ++action_) {
      one_action();
      check();
      if (!failures_.empty()) break;
    }
    if (!failures_.empty()) report();
    std::printf(
        "random session: %llu actions, %d restarts, %d files read, %d bad files, %d empty starts, most boards %d, "
        "most steps %d, %d steps on several boards, %d of them imports\n",
        std::min(action_, actions_), stats_.restarts, stats_.reads, stats_.bad_reads, stats_.empty_starts,
        stats_.most_boards, stats_.most_steps, stats_.pack_steps, stats_.imports);

    if (w_) w_->mark_shut_down();
    w_.reset();
    QApplication::setQuitOnLastWindowClosed(true);
    qInstallMessageHandler(previous_handler);
  }

 private:
  unsigned long long seed_, actions_, action_ = 0;
  std::mt19937_64 rng_;
  platform::ScriptedBackend script_;
  platform::ScriptedBackend::Scope scope_{script_};
  QTemporaryDir dir_;
  std::string base_, missing_;
  std::vector<std::string> pool_;
  Environment env_;
  std::unique_ptr<MainWindow> w_;
  Model model_;
  std::deque<std::string> history_;
  std::string loaded_;
  std::vector<std::string> failures_;
  std::size_t errors_before_ = 0;
  // Cells of the current board as the mouse actions should leave them.
  std::optional<std::array<std::uint8_t, board_cells>> expected_cells_;
  std::optional<std::uint8_t> expected_flags_;
  bool restarted_ = false;
  bool dialog_was_closed_ = true;
  // How much of the editor the run reached, printed at the end.
  struct {
    int restarts = 0, reads = 0, bad_reads = 0, empty_starts = 0, most_boards = 0, most_steps = 0;
    int pack_steps = 0, imports = 0;
  } stats_;

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void start() {
    w_ = std::make_unique<MainWindow>(env_);
    w_->show();
    QCoreApplication::processEvents();
  }

  // A fresh start as a new process would make it.
  void restart() {
    w_.reset();
    script_.current_title = program_name;
    start();
  }
  Document& doc() { return w_->document(); }
  const Board* current_board() { return doc().current_board(); }
  int zoom() const { return w_->zoom(); }

  void note(const std::string& what) {
    history_.push_back("#" + std::to_string(action_) + " " + what);
    if (history_.size() > history_length) history_.pop_front();
  }
  void fail(const std::string& what) { failures_.push_back(what); }

  void report() {
    std::ostringstream out;
    out << "session failed: ZELM_SESSION_SEED=" << seed_ << " ZELM_SESSION_ACTIONS=" << actions_ << ", at action "
        << action_ << "\nlast actions:\n";
    for (const std::string& h : history_) out << "  " << h << "\n";
    out << "wrong:\n";
    for (const std::string& f : failures_) out << "  " << f << "\n";
    ADD_FAILURE() << out.str();
  }

  // --- answers for the prompts and choosers -------------------------------

  std::string random_path() {
    const int r = pick(100);
    if (r < 10) return missing_;
    return pool_[static_cast<std::size_t>(pick(static_cast<int>(pool_.size())))];
  }

  std::string random_name() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.";
    const int length = chance(20) ? 0 : 1 + pick(40);
    std::string s;
    for (int i = 0; i < length; ++i) s += letters[pick(static_cast<int>(sizeof letters) - 1)];
    return s;
  }

  Answers random_answers() {
    Answers a;
    for (int i = pick(3); i > 0; --i) {
      const int r = pick(3);
      a.prompts.push_back(r == 0 ? Answer::Yes : r == 1 ? Answer::No : Answer::Cancel);
    }
    for (int i = pick(3); i > 0; --i) {
      if (chance(25))
        a.files.push_back(std::nullopt);
      else
        a.files.push_back(FileChoice{random_path(), 1 + pick(2)});
    }
    for (int i = pick(2); i > 0; --i) {
      if (chance(15))
        a.names.push_back(std::nullopt);
      else
        a.names.push_back(random_name());
    }
    return a;
  }

  std::string answers_text(const Answers& a) {
    std::string s = " [prompts";
    for (Answer p : a.prompts) s += p == Answer::Yes ? " Yes" : p == Answer::No ? " No" : " Cancel";
    s += "; files";
    for (const auto& f : a.files) {
      if (!f) {
        s += " cancel";
        continue;
      }
      s += ' ';
      s += f->path.substr(base_.size() + 1);
      s += ':';
      s += std::to_string(f->filter);
    }
    s += "; names";
    for (const auto& n : a.names) s += n ? " \"" + *n + "\"" : " none";
    return s + "]";
  }

  // --- one action ---------------------------------------------------------

  void one_action() {
    // Undo and redo of a step on several boards select the boards it
    // touched, as in the editor; the session's other actions are the
    // original ones on one board, and its model knows of no selection.
    if (doc().board_selection().count() > 1 && !doc().stroke_open())
      doc().board_selection().select_one(doc().board_index());
    model_.answers = random_answers();
    model_.written.clear();
    model_.errors.clear();
    expected_cells_.reset();
    expected_flags_.reset();
    restarted_ = false;
    script_.answers.clear();
    for (const Answer a : model_.answers.prompts) script_.answers.push_back(platform::answer_name(a));
    script_.file_answers = model_.answers.files;
    script_.pdb_answers = model_.answers.names;
    errors_before_ = script_.errors.size();
    const std::string answers = answers_text(model_.answers);

    const int r = pick(1000);
    if (r < 220)
      board_drag();
    else if (r < 290)
      tool_use();
    else if (r < 370)
      brick_picker_press();
    else if (r < 440)
      palette_picker_press();
    else if (r < 640)
      key_press();
    else if (r < 830)
      menu_command();
    else if (r < 880)
      pack_action();
    else if (r < 970)
      flags_dialog_action();
    else if (r < 975)
      disturb_a_file();
    else if (r < 980)
      put_on_clipboard();
    else if (r < 982)
      about();
    else
      exit_editor();

    history_.back() += answers;
    QCoreApplication::processEvents();
  }

  QPoint random_point(int width, int height, int outside) {
    return QPoint(pick(width + 2 * outside) - outside, pick(height + 2 * outside) - outside);
  }


  // Paints into the expected cells what a press or a move at p should paint.
  void expect_paint(QPoint p, int entry) {
    if (entry < 0 || !expected_cells_ || p.x() < 0 || p.y() < 0) return;
    const int column = p.x() / (4 * zoom());
    const int row = p.y() / (2 * zoom());
    if (column >= board_columns || row >= board_rows) return;
    std::uint8_t& cell = (*expected_cells_)[static_cast<std::size_t>(column * board_rows + row)];
    const std::uint8_t code = code_for_entry(entry, model_.palette);
    // A change marks the document even when a later paint puts the old code back.
    if (cell != code) model_.modified = 1;
    cell = code;
  }
  int entry_of_button(Qt::MouseButton b) {
    return b == Qt::LeftButton ? model_.left : b == Qt::RightButton ? model_.right : -1;
  }
  int entry_of_held(Qt::MouseButtons held) {
    if (held & Qt::LeftButton) return model_.left;
    if (held & Qt::RightButton) return model_.right;
    return -1;
  }

  void board_drag() {
    QWidget* pane = w_->board_pane();
    const int width = 36 * zoom(), height = 28 * zoom() + 28;
    keep_cells();
    const auto stroke_start = expected_cells_;
    const int modified_before = model_.modified;
    std::string text = "board";
    // A move with no button held paints nothing.
    if (chance(10)) {
      const QPoint p = random_point(width, height, 0);
      mouse::move(pane, p, Qt::NoButton);
      text += " hover" + point_text(p);
    }
    const int r = pick(100);
    const Qt::MouseButton first = r < 60 ? Qt::LeftButton : r < 95 ? Qt::RightButton : Qt::MiddleButton;
    // Mostly on the grid, sometimes on the strip below it.
    const QPoint start = chance(75) ? random_point(width, 24 * zoom(), 0) : random_point(width, height, 0);
    mouse::press(pane, start, first);
    expect_paint(start, entry_of_button(first));
    text += " press " + button_name(first) + point_text(start);
    Qt::MouseButtons held = first;
    for (int i = pick(8); i > 0; --i) {
      if (chance(10)) {
        const Qt::MouseButton second = held & Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
        if (!(held & second)) {
          const QPoint p = random_point(width, height, 0);
          mouse::press(pane, p, second, {}, held);
          expect_paint(p, entry_of_button(second));
          held |= second;
          text += " press " + button_name(second) + point_text(p);
        }
      }
      // A drag may leave the pane.
      const QPoint p = chance(80) ? random_point(width, 24 * zoom(), 0) : random_point(width, height, 24);
      mouse::move(pane, p, held);
      expect_paint(p, entry_of_held(held));
      text += " move" + point_text(p);
    }
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (!(held & b)) continue;
      held &= ~b;
      mouse::release(pane, start, b, {}, held);
    }
    // What one press painted until the release is one step, unless every
    // cell is back as it was; then the mark is what it was before the stroke.
    if (stroke_start && *stroke_start != *expected_cells_)
      model_.push(model_.count, model_.position);
    else
      model_.modified = modified_before;
    note(text);
  }

  // --- the drawing tools ---------------------------------------------------
  // One tool chosen by its key, a mirror by M, and a few uses of it; each use
  // is one step when it changed the set and none when it did not. The action
  // ends back on the brush without a mirror, with no selection and no cells
  // on the clipboard, where the other actions expect the editor.

  // Keys the window's key handler takes (the tools' own letters are tested
  // on the window; here the tools are chosen through their commands, since
  // the Bonus Flags dialog may be the active window).
  void tool_key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w_.get(), k, mods);
    QCoreApplication::processEvents();
  }
  void pane_event(QEvent::Type type, CellPos c, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    mouse::send(w_->board_pane(), type, cell_centre(c, zoom()), b, held, mods);
  }
  CellPos random_cell() { return {pick(board_columns), pick(board_rows)}; }
  std::string cell_text(CellPos c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }
  // A press, a few moves and a release; Escape on the way now and then.
  void tool_drag(std::string& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButton b = chance(70) ? Qt::LeftButton : Qt::RightButton;
    CellPos c = random_cell();
    pane_event(QEvent::MouseButtonPress, c, b, b, mods);
    text += " press " + button_name(b) + cell_text(c);
    for (int i = pick(4); i > 0; --i) {
      c = random_cell();
      pane_event(QEvent::MouseMove, c, Qt::NoButton, b, mods);
      text += " move" + cell_text(c);
    }
    if (chance(10)) {
      tool_key(Qt::Key_Escape);
      text += " Escape";
    }
    pane_event(QEvent::MouseButtonRelease, c, b, Qt::NoButton, mods);
  }
  // A step for a change of the set since the last look.
  void settle(std::string& before) {
    const std::string now = set_bytes(doc().boards());
    if (now == before) return;
    model_.push(model_.count, model_.position);
    before = now;
  }

  void tool_use() {
    static const std::pair<int, const char*> tools[] = {
        {tool_index("Line"), "Line"}, {tool_index("Rectangle"), "Rectangle"}, {tool_index("Filled Rectangle"), "Filled"},
        {tool_index("Fill"), "Fill"}, {tool_index("Select"), "Select"},       {tool_index("Pick"), "Pick"},
        {tool_index("Brush"), "Brush"},
    };
    const auto& [tool, name] = tools[pick(static_cast<int>(std::size(tools)))];
    const int mirror = pick(mirror_count);
    std::string text = std::string("tool ") + name + " mirror " + std::to_string(mirror);
    w_->dispatch(IDM_TOOL_BRUSH + tool);
    for (int i = 0; i < mirror; ++i) w_->dispatch(IDM_MIRROR_NEXT);
    if (w_->selections().tool != tool || static_cast<int>(w_->selections().mirror) != mirror)
      fail("the tool commands did not choose the tool and the mirror");
    std::string before = set_bytes(doc().boards());
    for (int use = 1 + pick(3); use > 0 && current_board(); --use) {
      const int r = pick(100);
      if (r < 8) {
        text += " | make symmetric";
        w_->action(IDM_MAKE_SYMMETRIC)->trigger();
      } else if (r < 16) {
        const CellPos c = random_cell();
        text += " | alt+click" + cell_text(c);
        pane_event(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
        pane_event(QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
      } else if (tool == tool_index("Select") && w_->document().selection().area()) {
        text += " |";
        selection_use(text, before);
      } else {
        text += " |";
        tool_drag(text, tool == tool_index("Fill") && chance(30) ? Qt::ShiftModifier : Qt::NoModifier);
      }
      settle(before);
    }
    // Back to where the other actions expect the editor.
    tool_key(Qt::Key_Escape);
    tool_key(Qt::Key_Escape);
    settle(before);
    w_->dispatch(IDM_TOOL_BRUSH);
    w_->dispatch(IDM_MIRROR_OFF);
    if (w_->document().selection().area() || w_->document().selection().floating()) fail("Escape left cells selected");
    if (w_->clipboard_watch()->holds_cells()) {
      QGuiApplication::clipboard()->clear();
      model_.clipboard_board = false;
    }
    // Pick chose the bricks and the palette.
    model_.left = w_->selections().left_brick;
    model_.right = w_->selections().right_brick;
    model_.palette = w_->selections().current_palette;
    note(text);
  }

  // One use of the selected cells.
  void selection_use(std::string& text, std::string& before) {
    const int r = pick(100);
    if (r < 25) {
      text += " drag inside";
      const CellRect area = *w_->document().selection().area();
      const CellPos from{area.x + pick(area.w), area.y + pick(area.h)};
      const bool copy = chance(30);
      const CellPos to = random_cell();
      const Qt::KeyboardModifiers mods = copy ? Qt::ControlModifier : Qt::NoModifier;
      pane_event(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
      pane_event(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
      pane_event(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
      text += cell_text(from) + "->" + cell_text(to) + (copy ? " copy" : "");
    } else if (r < 45) {
      static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
      const Qt::Key k = arrows[pick(4)];
      text += " shift+arrow " + std::to_string(k - Qt::Key_Left);
      tool_key(k, Qt::ShiftModifier);
    } else if (r < 55) {
      text += " Delete";
      tool_key(Qt::Key_Delete);
    } else if (r < 65) {
      text += " Ctrl+C";
      tool_key(Qt::Key_C, Qt::ControlModifier);
      model_.clipboard_board = false;
    } else if (r < 72) {
      text += " Ctrl+X";
      tool_key(Qt::Key_X, Qt::ControlModifier);
      model_.clipboard_board = false;
    } else if (r < 82 && w_->clipboard_watch()->holds_cells()) {
      text += " Ctrl+V";
      tool_key(Qt::Key_V, Qt::ControlModifier);
      if (!w_->document().selection().floating()) fail("pasted cells do not float");
      if (set_bytes(doc().boards()) != before) fail("floating cells changed the set before they were dropped");
    } else if (r < 92) {
      static const int whole[] = {IDM_FLIP_HORIZONTALLY, IDM_FLIP_VERTICALLY, IDM_SHIFT_UP,
                                  IDM_SHIFT_DOWN,        IDM_SHIFT_LEFT,      IDM_SHIFT_RIGHT};
      const int id = whole[pick(6)];
      text += " " + w_->action(id)->text().toStdString();
      w_->action(id)->trigger();
    } else {
      text += " Enter";
      tool_key(Qt::Key_Return);
    }
  }

  void keep_cells() {
    if (!current_board()) return;
    expected_cells_ = current_board()->cells_by_column();
  }

  void brick_picker_press() {
    keep_cells();
    const int h = 2 * zoom() + 2;
    const QPoint p = random_point(4 * zoom() + 2, 14 * h, 0);
    const Qt::MouseButton b = chance(50) ? Qt::LeftButton : chance(95) ? Qt::RightButton : Qt::MiddleButton;
    mouse::press(w_->brick_picker(), p, b);
    mouse::release(w_->brick_picker(), p, b);
    if (b == Qt::LeftButton) model_.left = p.y() / h;
    if (b == Qt::RightButton) model_.right = p.y() / h;
    note("brick picker " + button_name(b) + point_text(p) + " row " + std::to_string(p.y() / h));
  }

  void palette_picker_press() {
    keep_cells();
    const int h = 2 * zoom() + 2;
    // Row 13 is empty; a press there changes nothing.
    const QPoint p =
        chance(10) ? QPoint(pick(4 * zoom() + 2), 13 * h + pick(h)) : random_point(4 * zoom() + 2, 14 * h, 0);
    const Qt::MouseButton b = chance(80) ? Qt::LeftButton : Qt::RightButton;
    mouse::press(w_->palette_picker(), p, b);
    mouse::release(w_->palette_picker(), p, b);
    if (b == Qt::LeftButton && p.y() / h < palette_count) model_.palette = p.y() / h;
    note("palette picker " + button_name(b) + point_text(p) + " row " + std::to_string(p.y() / h));
  }

  void key_press() {
    const KeyRow& k = keys[pick(static_cast<int>(std::size(keys)))];
    Qt::KeyboardModifiers mods = k.mods;
    if (!k.exact && chance(20)) mods |= Qt::ShiftModifier;
    if (!k.exact && chance(20)) mods |= Qt::ControlModifier;
    std::string text = std::string("key ") + k.name;
    if (mods & Qt::ShiftModifier) text += " +Shift";
    if (mods & Qt::ControlModifier) text += " +Ctrl";
    note(text);
    before_command(k.command);
    QTest::keyClick(w_.get(), k.key, mods);
    after_command(k.command);
  }

  void menu_command() {
    QMenu* menus[] = {w_->file_menu(), w_->board_menu(), w_->zoom_menu(), w_->edit_menu()};
    const int r = pick(100);
    const int m = r < 40 ? 0 : r < 70 ? 1 : r < 85 ? 2 : 3;
    const QList<QAction*> items = menus[m]->actions();
    int pos = pick(static_cast<int>(items.size()));
    // Exit and Import Boards have actions of their own; Restore Backup's
    // dialog and Compare With... have tests of their own.
    const int chosen = items.at(pos)->data().toInt();
    if (m == 0 && (chosen == IDM_EXIT || chosen == IDM_RESTORE_BACKUP || chosen == IDM_IMPORT_BOARDS ||
                   chosen == IDM_COMPARE_WITH))
      pos = 0;
    QAction* a = items.at(pos);
    const int id = a->data().toInt();
    const bool by_trigger = chance(70);
    note("menu " + menus[m]->title().toStdString() + "/" + std::to_string(pos) + " " + a->text().toStdString() +
         (by_trigger ? " (trigger)" : " (dispatch)"));
    // A grayed item does nothing when chosen.
    const int command = a->isSeparator() || (by_trigger && !a->isEnabled()) ? 0 : id;
    // The whole-board changes and Replace Bricks: a step when the set changed.
    const bool cells_only = (id >= IDM_FLIP_HORIZONTALLY && id <= IDM_SHIFT_RIGHT) || id == IDM_REPLACE_BRICKS;
    std::string before = set_bytes(doc().boards());
    if (id == IDM_REPLACE_BRICKS) replace_answer();
    if (!cells_only) before_command(command);
    if (by_trigger)
      a->trigger();
    else
      w_->dispatch(id);
    if (cells_only)
      settle(before);
    else
      after_command(command);
  }

  // Answers the Replace Bricks dialog about to run: random bricks, palettes
  // and scope, then OK, or Escape.
  void replace_answer() {
    const int find = pick(picker_entries), with = pick(picker_entries);
    const int find_palette = pick(palette_count + 1), with_palette = pick(palette_count + 1);
    const bool every = chance(50), ok = chance(80);
    history_.back() += " -> find " + std::to_string(find) + "/" + std::to_string(find_palette) + " with " +
                       std::to_string(with) + "/" + std::to_string(with_palette) + (every ? " every board" : "") +
                       (ok ? " OK" : " Escape");
    QTimer::singleShot(0, [=, this] {
      auto* dialog = qobject_cast<ReplaceBricksDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        fail("no Replace Bricks dialog");
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
        return;
      }
      dialog->find_brick->setCurrentIndex(find);
      dialog->with_brick->setCurrentIndex(with);
      if (dialog->find_palette->isEnabled()) dialog->find_palette->setCurrentIndex(find_palette);
      if (dialog->with_palette->isEnabled()) dialog->with_palette->setCurrentIndex(with_palette);
      if (every) dialog->every_board->click();
      if (ok)
        dialog->accept();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
  }

  void before_command(int id) {
    if (id == IDM_GOTO) return go_to_answer();
    if (id == IDM_OVERVIEW) return;
    if (id != IDM_FLAGS) model_.command(id);
  }

  // Answers the Go To dialog that is about to run: a board number and
  // Return, or Escape.
  void go_to_answer() {
    if (model_.count == 0) return;
    const int to = pick(model_.count);
    const bool go = chance(80);
    history_.back() += go ? " -> go to " + std::to_string(to) : " -> Escape";
    if (go) model_.go_to(to);
    QTimer::singleShot(0, [this, to, go] {
      QWidget* dlg = QApplication::activeModalWidget();
      auto* spin = dlg ? dlg->findChild<QSpinBox*>() : nullptr;
      if (!spin) {
        fail("no Go To dialog");
        if (dlg) dlg->close();
        return;
      }
      spin->selectAll();
      QTest::keyClicks(spin, QString::number(to));
      QTest::keyClick(spin, go ? Qt::Key_Return : Qt::Key_Escape);
    });
  }
  void after_command(int id) {
    if (id == IDM_FLAGS) dialog_opened();
  }

  std::array<QCheckBox*, 8> flag_boxes() {
    std::array<QCheckBox*, 8> boxes{};
    for (int i = 0; i < 8; ++i) boxes[i] = w_->flags_dialog()->findChild<QCheckBox*>(QStringLiteral("flag%1").arg(i));
    return boxes;
  }

  // The boxes show the flags of the board current when the dialog opened.
  void dialog_opened() {
    if (!w_->flags_dialog()) {
      fail("Flags gave no Bonus Flags dialog");
      return;
    }
    if (!dialog_was_closed_ || !current_board()) return;
    const auto boxes = flag_boxes();
    for (int i = 0; i < 8; ++i)
      if (!boxes[i] || boxes[i]->isChecked() != bool(current_board()->bonus_flags & (1u << i)))
        fail("Bonus Flags box " + std::to_string(i) + " does not show the board's flag");
  }

  void flags_dialog_action() {
    if (!w_->flags_dialog()) {
      note("key F12 (open the Bonus Flags dialog)");
      QTest::keyClick(w_.get(), Qt::Key_F12);
      dialog_opened();
      return;
    }
    const auto boxes = flag_boxes();
    const int r = pick(100);
    if (r < 45) {
      const int i = pick(8);
      note("Bonus Flags: click box " + std::to_string(i));
      const bool was = boxes[i]->isChecked();
      QTest::mouseClick(boxes[i], Qt::LeftButton, Qt::NoModifier, QPoint(6, boxes[i]->height() / 2));
      if (boxes[i]->isChecked() == was) fail("a click on Bonus Flags box " + std::to_string(i) + " did not toggle it");
      return;
    }
    std::uint8_t shown = 0;
    for (int i = 0; i < 8; ++i)
      if (boxes[i]->isChecked()) shown |= static_cast<std::uint8_t>(1u << i);
    if (current_board()) expected_flags_ = current_board()->bonus_flags;
    if (r < 70) {
      note("Bonus Flags: OK with " + std::to_string(shown));
      if (current_board() && current_board()->bonus_flags != shown) {
        expected_flags_ = shown;
        model_.push(model_.count, model_.position);
      }
      QTest::mouseClick(w_->flags_dialog()->findChild<QPushButton*>("ok"), Qt::LeftButton);
    } else if (r < 85) {
      note("Bonus Flags: Cancel");
      QTest::mouseClick(w_->flags_dialog()->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    } else if (r < 93) {
      note("Bonus Flags: Escape");
      QTest::keyClick(w_->flags_dialog().data(), Qt::Key_Escape);
    } else {
      note("Bonus Flags: close box");
      w_->flags_dialog()->close();
    }
    // A dialog that is done deletes itself once the event loop turns, as it
    // does before the user's next key or click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (w_->flags_dialog()) fail("the Bonus Flags dialog stayed open");
  }

  // Another program puts text on the clipboard: a board's text form as a
  // text editor may leave it, or anything else.
  void put_on_clipboard() {
    if (chance(50)) {
      BoardBlock block{};
      for (auto& b : block) b = static_cast<std::uint8_t>(pick(256));
      QString text = board_text(block);
      if (chance(50)) text = text.toLower().replace("\n", "\r\n");
      note("clipboard: a board's text");
      QGuiApplication::clipboard()->setText(text);
      model_.clipboard_board = true;
    } else {
      note("clipboard: other text");
      QGuiApplication::clipboard()->setText(QString::fromStdString(random_name()));
      model_.clipboard_board = false;
    }
  }

  // Another program deletes a file or cuts it short. When it is the
  // document's file, the editor finds out as it does when it is activated.
  void disturb_a_file() {
    const std::string& path = pool_[static_cast<std::size_t>(pick(static_cast<int>(pool_.size())))];
    const std::optional<std::string> before = file_bytes(path);
    change_a_file(path);
    if (path != doc().current_file() || file_bytes(path) == before) return;
    // The watch acts once the file has settled and the grace for a file that
    // may come back is over: here at once, the session's time being short.
    w_->file_watch()->set_timing({.poll_ms = 0, .quiet_ms = 0, .grace_ms = 0});
    w_->file_watch()->check();
    while (w_->file_watch()->settling()) QCoreApplication::processEvents();
    model_.file_lost();
  }
  void change_a_file(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    std::error_code ec;
    if (chance(40)) {
      note("delete " + name);
      fs::remove(path, ec);
      return;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
      note("cut " + name + " (missing)");
      return;
    }
    const auto length = chance(50) ? static_cast<std::uintmax_t>(pick(2)) : size / 2;
    note("cut " + name + " to " + std::to_string(length) + " bytes");
    fs::resize_file(path, length, ec);
  }

  void about() {
    note("About");
    close_modal_soon();
    if (chance(50))
      w_->help_menu()->actions().at(0)->trigger();
    else
      w_->dispatch(IDM_ABOUT);
    if (QApplication::activeModalWidget()) fail("the About dialog is still open");
  }

  void exit_editor() {
    const int how = pick(3);
    note(how == 0 ? "File/Exit (trigger)" : how == 1 ? "dispatch IDM_EXIT" : "close box");
    const bool closes = model_.close();
    if (how == 0)
      w_->action(IDM_EXIT)->trigger();
    else if (how == 1)
      w_->dispatch(IDM_EXIT);
    else
      w_->close();
    QCoreApplication::processEvents();
    if (w_->is_shut_down() != closes) {
      fail(closes ? "the main window did not close" : "the main window closed after Cancel");
      return;
    }
    if (!closes) return;
    if (current_board()) fail("boards are left after the shutdown");
    // The settings of this session meet the next start.
    check_queues();
    model_.answers = {};
    script_.answers.clear();
    script_.file_answers.clear();
    script_.pdb_answers.clear();
    model_.start_again();
    restart();
    restarted_ = true;
    ++stats_.restarts;
    if (!current_board()) ++stats_.empty_starts;
  }

  // --- steps on several boards ---------------------------------------------
  // A selection made by the document's rules (the overview's clicks have
  // their own tests), one step on it, checked against a plain model of the
  // set's blocks, and now and then undone and redone to the exact bytes.

  using Blocks = std::vector<BoardBlock>;
  Blocks blocks_now() {
    Blocks b;
    for (const Board& board : doc().boards()) b.push_back(block_of_board(board));
    return b;
  }
  BoardBlock random_block() {
    BoardBlock block{};
    for (auto& byte : block) byte = static_cast<std::uint8_t>(pick(256));
    // Copies of boards of the set too: the awkward case of equal boards.
    if (chance(30) && current_board()) block = block_of_board(*doc().board_at(pick(doc().count())));
    return block;
  }
  std::vector<int> random_selection(int n) {
    std::vector<int> at;
    const int r = pick(100);
    if (r < 10) return at;  // none: the current board alone is chosen
    if (r < 25) return {pick(n)};
    if (r < 35) {
      for (int i = 0; i < n; ++i) at.push_back(i);
      return at;
    }
    if (r < 60) {
      const int a = pick(n), b = pick(n);
      for (int i = std::min(a, b); i <= std::max(a, b); ++i) at.push_back(i);
      return at;
    }
    for (int i = 0; i < n; ++i)
      if (chance(35)) at.push_back(i);
    return at;
  }
  static std::string list_text(const std::vector<int>& v) {
    std::string s = "{";
    for (int i : v) s += (s.size() > 1 ? " " : "") + std::to_string(i);
    return s + "}";
  }

  // Where each step leaves the boards, by the plain rules: `order` holds
  // each board's place before the step (-1: a board put in), `current` the
  // place of the current board after it.
  struct Expected {
    Blocks blocks;
    int current = 0;
  };
  static Expected moved_to(const Blocks& set, const std::vector<int>& chosen, int gap, int current) {
    std::vector<int> stay, order;
    for (int i = 0; i < static_cast<int>(set.size()); ++i)
      if (!std::binary_search(chosen.begin(), chosen.end(), i)) stay.push_back(i);
    const auto before_gap = std::count_if(stay.begin(), stay.end(), [&](int i) { return i < gap; });
    order.assign(stay.begin(), stay.begin() + before_gap);
    order.insert(order.end(), chosen.begin(), chosen.end());
    order.insert(order.end(), stay.begin() + before_gap, stay.end());
    return by_order(set, order, current);
  }
  // Moved a place at a time, `by` times: each chosen board changes places
  // with the board beside it unless that one is chosen too or there is none.
  static Expected moved_by(const Blocks& set, const std::vector<int>& chosen, int by, int current) {
    const int n = static_cast<int>(set.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    std::vector<char> is_chosen(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    for (int i : chosen) is_chosen[static_cast<std::size_t>(i)] = true;
    for (int t = 0; t < std::abs(by); ++t) {
      if (by < 0) {
        for (int p = 1; p < n; ++p)
          if (is_chosen[static_cast<std::size_t>(p)] && !is_chosen[static_cast<std::size_t>(p - 1)]) {
            std::swap(order[static_cast<std::size_t>(p)], order[static_cast<std::size_t>(p - 1)]);
            std::swap(is_chosen[static_cast<std::size_t>(p)], is_chosen[static_cast<std::size_t>(p - 1)]);
          }
      } else {
        for (int p = n - 2; p >= 0; --p)
          if (is_chosen[static_cast<std::size_t>(p)] && !is_chosen[static_cast<std::size_t>(p + 1)]) {
            std::swap(order[static_cast<std::size_t>(p)], order[static_cast<std::size_t>(p + 1)]);
            std::swap(is_chosen[static_cast<std::size_t>(p)], is_chosen[static_cast<std::size_t>(p + 1)]);
          }
      }
    }
    return by_order(set, order, current);
  }
  static Expected by_order(const Blocks& set, const std::vector<int>& order, int current) {
    Expected e;
    for (std::size_t p = 0; p < order.size(); ++p) {
      e.blocks.push_back(set[static_cast<std::size_t>(order[p])]);
      if (order[p] == current) e.current = static_cast<int>(p);
    }
    return e;
  }
  static Expected deleted(const Blocks& set, const std::vector<int>& chosen, int current) {
    Expected e;
    for (int i = 0; i < static_cast<int>(set.size()); ++i)
      if (!std::binary_search(chosen.begin(), chosen.end(), i)) e.blocks.push_back(set[static_cast<std::size_t>(i)]);
    if (e.blocks.empty()) {
      // One blank board stays, with the current board's header bytes.
      BoardBlock blank;
      blank.fill(0xFF);
      blank[0] = set[static_cast<std::size_t>(current)][0];
      blank[1] = set[static_cast<std::size_t>(current)][1];
      e.blocks.push_back(blank);
    }
    e.current = std::min(chosen.front(), static_cast<int>(e.blocks.size()) - 1);
    return e;
  }
  static Expected inserted(const Blocks& set, int at, const Blocks& come) {
    Expected e{set, at};
    e.blocks.insert(e.blocks.begin() + at, come.begin(), come.end());
    return e;
  }

  // The picker's list as a list of the desktop keeps it: a click picks one
  // board, Ctrl+click one more or one less, Select All and Ctrl+A all.
  std::vector<int> work_picker(ImportBoardsDialog& d, int rows, std::string& text) {
    std::vector<bool> picked(static_cast<std::size_t>(rows), true);
    for (int i = pick(4); i > 0; --i) {
      const int r = pick(100), row = pick(rows);
      const QPoint at = d.list->visualRect(d.list->model()->index(row, 0)).center();
      if (r < 35) {
        QTest::mouseClick(d.list->viewport(), Qt::LeftButton, {}, at);
        picked.assign(static_cast<std::size_t>(rows), false);
        picked[static_cast<std::size_t>(row)] = true;
        text += " click " + std::to_string(row);
      } else if (r < 80) {
        QTest::mouseClick(d.list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        picked[static_cast<std::size_t>(row)] = !picked[static_cast<std::size_t>(row)];
        text += " ctrl+click " + std::to_string(row);
      } else if (r < 90) {
        QTest::mouseClick(d.select_all_button, Qt::LeftButton);
        picked.assign(static_cast<std::size_t>(rows), true);
        text += " Select All";
      } else {
        QTest::keyClick(d.list, Qt::Key_A, Qt::ControlModifier);
        picked.assign(static_cast<std::size_t>(rows), true);
        text += " Ctrl+A";
      }
    }
    std::vector<int> rows_picked;
    for (int i = 0; i < rows; ++i)
      if (picked[static_cast<std::size_t>(i)]) rows_picked.push_back(i);
    return rows_picked;
  }

  // File > Import Boards on a file of the session's own; nullopt when
  // nothing was to go in (a file refused, the picker cancelled).
  std::optional<Blocks> import_through_the_window(std::string& text) {
    const std::string path = base_ + "/pack.zbd";
    Blocks file;
    for (int i = 1 + pick(6); i > 0; --i) file.push_back(random_block());
    BoardBlocks file_blocks(file.begin(), file.end());
    std::string bytes = board_set_bytes(file_blocks);
    const bool cut = chance(10);
    if (cut) bytes.resize(bytes.size() - 1 - static_cast<std::size_t>(pick(100)));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The chooser names the file: the action's only answer.
    model_.answers = {};
    model_.answers.files.push_back(FileChoice{path, 1});
    script_.file_answers = model_.answers.files;
    model_.answers.files.clear();
    script_.answers.clear();
    script_.pdb_answers.clear();
    if (cut) {
      BoardBlocks none;
      std::string why = read_failure_text(read_board_set(bytes, none));
      why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
      if (why.back() != '.') why += '.';
      model_.errors.push_back(std::string(msg_bad_file) + "\n\n" +
                              QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() + "\n" + why);
      text += " (a cut file)";
      w_->action(IDM_IMPORT_BOARDS)->trigger();
      return std::nullopt;
    }
    std::optional<Blocks> in;
    bool shown = false;
    when_modal(
        [&](QWidget* modal) {
          shown = true;
          auto* picker = qobject_cast<ImportBoardsDialog*>(modal);
          if (!picker) {
            fail("the modal after Import Boards is no picker");
            modal->close();
            return;
          }
          const std::vector<int> rows = work_picker(*picker, static_cast<int>(file.size()), text);
          if (picker->picked() != rows)
            fail("the picker picked " + list_text(picker->picked()) + ", expected " + list_text(rows));
          if (picker->import_button->isEnabled() != !rows.empty()) fail("Import is enabled with nothing picked");
          if (rows.empty() || chance(10)) {
            text += " Cancel";
            QTest::keyClick(picker->list, Qt::Key_Escape);
            return;
          }
          text += " Import";
          in.emplace();
          for (int row : rows) in->push_back(file[static_cast<std::size_t>(row)]);
          QTest::mouseClick(picker->import_button, Qt::LeftButton);
        },
        std::chrono::seconds(10));
    w_->action(IDM_IMPORT_BOARDS)->trigger();
    if (!shown) fail("the picker did not show");
    return in;
  }

  // A key of the window's for a step on the boards chosen; whether it made
  // one.
  bool by_window_key(Qt::Key key, Qt::KeyboardModifiers mods) {
    const int steps = doc().history().index();
    QTest::keyClick(w_.get(), key, mods);
    return doc().history().index() != steps;
  }

  void pack_action() {
    const int n = doc().count();
    if (n == 0 || !current_board()) return note("pack: no boards");
    const std::vector<int> selected = random_selection(n);
    int current = selected.empty() || chance(30) ? pick(n)
                                                 : selected[static_cast<std::size_t>(pick(static_cast<int>(selected.size())))];
    doc().board_selection().select(selected, current);
    model_.position = doc().board_index();
    // The boards a step acts on: the selected ones, else the current board.
    const std::vector<int> chosen = selected.empty() ? std::vector<int>{current} : selected;
    // Delete and Move Earlier or Later of one board run as the steps of one
    // board always did: that board is made current first, and their undo
    // leaves it current.
    const auto as_one_board = [&] {
      if (chosen.size() != 1) return;
      current = chosen.front();
      model_.position = current;
    };
    const Blocks before = blocks_now();
    const std::string bytes_before = set_bytes(doc().boards());
    std::string text = "pack: " + list_text(selected) + " at " + std::to_string(current) + ",";

    Expected want;
    bool stepped = false;
    const int r = pick(100);
    if (r < 25) {
      const int gap = pick(n + 1);
      text += " move to gap " + std::to_string(gap);
      want = moved_to(before, chosen, gap, current);
      stepped = move_boards_to(doc(), gap) == PackResult::done;
    } else if (r < 45) {
      const int by = (chance(50) ? 1 : -1) * (chance(70) ? 1 : 1 + pick(3));
      text += " move by " + std::to_string(by);
      if ((by == -1 && chosen.front() > 0) || (by == 1 && chosen.back() < n - 1)) as_one_board();
      want = moved_by(before, chosen, by, current);
      // Several boards moved by a place go through the window's Move
      // Earlier and Move Later keys, as the user moves them.
      if (chosen.size() > 1 && (by == 1 || by == -1)) {
        text += " (Alt+" + std::string(by < 0 ? "Left)" : "Right)");
        stepped = by_window_key(by < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
      } else {
        stepped = move_boards_by(doc(), by) == PackResult::done;
      }
    } else if (r < 60) {
      text += " delete";
      as_one_board();
      want = deleted(before, chosen, current);
      if (chosen.size() > 1) {
        const bool cut = chance(50);
        text += cut ? " (Ctrl+X)" : " (F3)";
        stepped = cut ? by_window_key(Qt::Key_X, Qt::ControlModifier) : by_window_key(Qt::Key_F3, Qt::NoModifier);
      } else {
        stepped = delete_boards(doc()) == PackResult::done;
      }
    } else if (r < 72) {
      text += " duplicate";
      Blocks copies;
      for (int i : chosen) copies.push_back(before[static_cast<std::size_t>(i)]);
      want = inserted(before, chosen.back() + 1, copies);
      if (chance(50)) {
        text += " (Ctrl+D)";
        stepped = by_window_key(Qt::Key_D, Qt::ControlModifier);
      } else {
        stepped = duplicate_boards(doc()) == PackResult::done;
      }
    } else if (r < 84) {
      Blocks come;
      for (int i = 1 + pick(4); i > 0; --i) come.push_back(random_block());
      text += " paste " + std::to_string(come.size());
      want = inserted(before, current + 1, come);
      if (come.size() > 1 && chance(50)) {
        // Through the clipboard and the window's Ctrl+V, in the private
        // form or as text.
        const BoardBlocks blocks(come.begin(), come.end());
        if (chance(50)) {
          text += " (Ctrl+V)";
          copy_boards(blocks);
        } else {
          text += " (Ctrl+V of text)";
          std::string t;
          append_board_set_text(blocks, t, chance(50) ? TextForm::boards : TextForm::one_line);
          QGuiApplication::clipboard()->setText(QString::fromStdString(t));
        }
        stepped = by_window_key(Qt::Key_V, Qt::ControlModifier);
      } else {
        stepped = paste_boards(doc(), BoardBlocks(come.begin(), come.end())) == PackResult::done;
      }
    } else {
      text += " import";
      const std::optional<Blocks> in = import_through_the_window(text);
      want = in ? inserted(before, current + 1, *in) : Expected{before, current};
      stepped = in.has_value();
    }
    note(text);
    const Blocks after = blocks_now();
    if (after != want.blocks) {
      fail("the boards after the step differ from the plain model (" + std::to_string(after.size()) + " boards, " +
           std::to_string(want.blocks.size()) + " expected)");
      return;
    }
    // A move to where the boards are already is no step; every other step
    // is one, also when it leaves the same bytes (copies changing places).
    if (!stepped && want.blocks != before) fail("the step was refused");
    if (stepped) {
      ++stats_.pack_steps;
      if (r >= 84) ++stats_.imports;
      if (doc().board_index() != want.current)
        fail("the current board is " + std::to_string(doc().board_index()) + ", expected " +
             std::to_string(want.current));
      const int count_before = model_.count, position_before = model_.position;
      model_.count = static_cast<int>(after.size());
      model_.position = doc().board_index();
      model_.push(count_before, position_before);
      // Undo gives the exact bytes back and the current board there was;
      // redo the step's.
      if (chance(40)) {
        const std::string bytes_after = set_bytes(doc().boards());
        w_->dispatch(IDM_UNDO);
        model_.undo();
        if (set_bytes(doc().boards()) != bytes_before) fail("undo of the step did not give the bytes back");
        if (doc().board_index() != current) fail("undo of the step did not make the board current again");
        std::string undo_text = " | undo";
        if (chance(60)) {
          w_->dispatch(IDM_REDO);
          model_.redo();
          if (set_bytes(doc().boards()) != bytes_after) fail("redo of the step did not give its bytes");
          undo_text += ", redo";
        }
        history_.back() += undo_text;
      }
    }
    model_.follow_document();
    // Boards put on the clipboard here are no board the model knows of.
    if (text.find("(Ctrl+X)") != std::string::npos || text.find("(Ctrl+V") != std::string::npos) {
      QGuiApplication::clipboard()->clear();
      model_.clipboard_board = false;
    }
    // The other actions of the session are the original ones on one board.
    if (current_board()) doc().board_selection().select_one(doc().board_index());
  }

  // --- checks after every action ------------------------------------------

  void check_queues() {
    if (script_.answers.size() != model_.answers.prompts.size())
      fail("prompts shown: " + std::to_string(model_.answers.prompts.size() - script_.answers.size()) +
           " more than expected (answers left " + std::to_string(script_.answers.size()) + ", expected " +
           std::to_string(model_.answers.prompts.size()) + ")");
    if (script_.file_answers.size() != model_.answers.files.size())
      fail("choosers left " + std::to_string(script_.file_answers.size()) + ", expected " +
           std::to_string(model_.answers.files.size()));
    if (script_.pdb_answers.size() != model_.answers.names.size())
      fail("PDB names left " + std::to_string(script_.pdb_answers.size()) + ", expected " +
           std::to_string(model_.answers.names.size()));
  }

  void check() {
    model_.resolve_import();
    if (!w_) return;
    if (!restarted_) check_queues();
    script_.answers.clear();
    script_.file_answers.clear();
    script_.pdb_answers.clear();

    // Messages shown.
    const std::vector<std::string> shown(script_.errors.begin() + static_cast<long>(errors_before_),
                                         script_.errors.end());
    if (shown != model_.errors) {
      std::string s = "messages shown:";
      for (const auto& e : shown) s += " \"" + e + "\"";
      s += "; expected:";
      for (const auto& e : model_.errors) s += " \"" + e + "\"";
      fail(s);
    }

    // Files written whole.
    for (const auto& [path, o] : model_.written) {
      if (o.kind == ReadOutcome::Unknown) continue;
      const ReadOutcome on_disk = outcome_on_disk(path);
      if (!(on_disk == o))
        fail("file " + fs::path(path).filename().string() + " holds " + std::to_string(on_disk.boards) +
             " boards (kind " + std::to_string(on_disk.kind) + "), expected " + std::to_string(o.boards) + " (kind " +
             std::to_string(o.kind) + ")");
    }

    check_set();
    stats_.most_boards = std::max(stats_.most_boards, doc().count());
    for (const std::string& line : script_.log)
      if (line == "error: " + std::string(msg_bad_file)) ++stats_.bad_reads;
    stats_.reads += model_.reads;
    model_.reads = 0;
    script_.log.clear();
    check_window();
    check_document();

    if (expected_cells_ && current_board() &&
        !std::equal(expected_cells_->begin(), expected_cells_->end(), current_board()->cells_by_column().begin())) {
      std::string s = "cells differ from the painted ones at";
      for (int i = 0; i < board_cells; ++i)
        if ((*expected_cells_)[static_cast<std::size_t>(i)] != current_board()->cell(i))
          s += " (" + std::to_string(i / board_rows) + "," + std::to_string(i % board_rows) +
               ")=" + std::to_string(current_board()->cell(i)) + " not " +
               std::to_string((*expected_cells_)[static_cast<std::size_t>(i)]);
      fail(s);
    }
    if (expected_flags_ && current_board() && current_board()->bonus_flags != *expected_flags_)
      fail("bonus flags " + std::to_string(current_board()->bonus_flags) + ", expected " +
           std::to_string(*expected_flags_));
    dialog_was_closed_ = !w_->flags_dialog();
    check_history();
  }

  // Every step since the last load undone gives the loaded bytes back; all
  // redone, the bytes of now. The mark and the menus are left alone.
  void check_history() {
    QUndoStack& h = doc().history();
    if (h.index() != model_.index || h.count() != static_cast<int>(model_.steps.size()))
      fail("history at " + std::to_string(h.index()) + " of " + std::to_string(h.count()) + ", expected " +
           std::to_string(model_.index) + " of " + std::to_string(model_.steps.size()));
    if (w_->action(IDM_UNDO)->isEnabled() != (model_.index > 0)) fail("Undo enabled state is wrong");
    if (w_->action(IDM_REDO)->isEnabled() != (model_.index < static_cast<int>(model_.steps.size())))
      fail("Redo enabled state is wrong");
    const std::string now = set_bytes(doc().boards());
    if (model_.replaced) {
      loaded_ = now;
      model_.replaced = false;
    }
    stats_.most_steps = std::max(stats_.most_steps, h.index());
    const int position = doc().board_index();
    // Redoing a step on several boards selects the boards it left selected:
    // the selection the session had is put back with the position.
    const BoardPick selection = doc().board_selection().pick();
    {
      // Neither the document's mark nor its views hear of this.
      const QSignalBlocker quiet(&h);
      const QSignalBlocker quiet_document(&doc());
      const int at = h.index();
      h.setIndex(0);
      if (!model_.dropped && set_bytes(doc().boards()) != loaded_)
        fail("undoing every step does not give the loaded set back");
      h.setIndex(at);
      if (position >= 0) doc().go_to(position);
      if (position >= 0) doc().board_selection().select(selection.selected, position, selection.anchor);
    }
    if (set_bytes(doc().boards()) != now) fail("redoing every step does not give the set back");
    // Undoing and redoing may have made the boards anew: the views follow,
    // as after the editor's own undo and redo.
    if (w_->overview_window()) w_->overview_window()->follow();
    if (w_->flags_dialog()) w_->flags_dialog()->follow();
  }

  // The set as the model has it; a set with boards has a current board.
  void check_set() {
    const int n = doc().count();
    const int position = doc().board_index();
    if (position < -1 || position >= n || (n > 0 && position < 0))
      fail("position " + std::to_string(position) + " is no board of " + std::to_string(n));
    if (n == 0 && model_.count != 0) fail("the set holds no board");
    if (n != model_.count) fail("count " + std::to_string(n) + ", expected " + std::to_string(model_.count));
    if (position >= 0 && position != model_.position)
      fail("position " + std::to_string(position) + ", expected " + std::to_string(model_.position));
  }

  void check_window() {
    const int n = doc().count();
    const QString part0 = "Board " + QString::number(std::max(doc().board_index(), 0));
    const QString part1 = QString::number(n) + (n == 1 ? " Board Total" : " Boards Total");
    if (w_->status_part0()->text() != part0)
      fail("status part 0 \"" + w_->status_part0()->text().toStdString() + "\", expected \"" + part0.toStdString() +
           "\"");
    if (w_->status_part1()->text() != part1)
      fail("status part 1 \"" + w_->status_part1()->text().toStdString() + "\", expected \"" + part1.toStdString() +
           "\"");

    if (w_->action(IDM_PASTE)->isEnabled() != model_.clipboard_board) fail("Paste Board enabled state is wrong");
    if (current_board()) {
      const int position = doc().board_index();
      const QList<QAction*> items = w_->board_menu()->actions();
      if (items.at(0)->isEnabled() != (position + 1 < n)) fail("Next enabled state is wrong");
      if (items.at(1)->isEnabled() != (position > 0)) fail("Prev enabled state is wrong");
    }

    const int z = zoom();
    if (z < min_zoom || z > max_zoom) fail("zoom " + std::to_string(z) + " out of range");
    if (z != model_.zoom) fail("zoom " + std::to_string(z) + ", expected " + std::to_string(model_.zoom));
    if (w_->board_pane()->size() != QSize(36 * z, 28 * z + 28)) fail("board pane size is not the zoom's");
    if (w_->brick_picker()->size() != QSize(4 * z + 2, 28 * z + 28)) fail("brick picker size is not the zoom's");
    if (w_->palette_picker()->size() != QSize(4 * z + 2, 28 * z + 28)) fail("palette picker size is not the zoom's");
    if (w_->board_pane()->board_image().size() != QSize(36 * z, 24 * z)) fail("board image size is not the zoom's");
    const QList<QAction*> zoom_items = w_->zoom_menu()->actions();
    int checked = 0;
    for (QAction* a : zoom_items) checked += a->isChecked();
    if (checked != 1 || !zoom_items.at(z - 1)->isChecked())
      fail(std::to_string(checked) + " zoom items checked; the item at " + std::to_string(z - 1) + " should be alone");

    const Selections& selections = w_->selections();
    const int left_brick = selections.left_brick, right_brick = selections.right_brick;
    const int current_palette = selections.current_palette;
    if (left_brick != model_.left || right_brick != model_.right || current_palette != model_.palette)
      fail("selections " + std::to_string(left_brick) + "/" + std::to_string(right_brick) + "/" +
           std::to_string(current_palette) + ", expected " + std::to_string(model_.left) + "/" +
           std::to_string(model_.right) + "/" + std::to_string(model_.palette));
    const int shown_palette = current_palette < palette_count ? current_palette : 0;
    const Palette& p = palettes[static_cast<std::size_t>(shown_palette)];
    for (int slot = 1; slot <= colourable_slots; ++slot) {
      const QImage& img = w_->bricks().image(slot, shown_palette);
      for (int i = 0; i < 4; ++i)
        if (img.colorCount() <= i || img.color(i) != rgb_of(p[static_cast<std::size_t>(i)])) {
          fail("brick image " + std::to_string(slot) + " is not in the current palette");
          break;
        }
    }
  }

  void check_document() {
    const int modified = doc().modified() ? 1 : 0;
    const std::string& current_file = doc().current_file();
    if (modified != model_.modified)
      fail("modified " + std::to_string(modified) + ", expected " + std::to_string(model_.modified));
    if (current_file != model_.file) fail("current_file \"" + current_file + "\", expected \"" + model_.file + "\"");
    const std::string& title = script_.current_title;
    const bool marked = title.size() >= 2 && title.compare(title.size() - 2, 2, modified_mark) == 0;
    if (marked != (modified == 1))
      fail("title \"" + title + "\" and modified " + std::to_string(modified) + " disagree");
    std::string expected = program_name;
    if (!current_file.empty() && !model_.title_without_file)
      expected += std::string(title_separator) + fs::path(current_file).filename().string();
    if (modified) expected += modified_mark;
    if (title != expected) fail("title \"" + title + "\", expected \"" + expected + "\"");
  }
};

TEST(RandomSession, EveryActionKeepsTheEditorConsistent) {
  const unsigned long long seed = env_number("ZELM_SESSION_SEED", default_seed);
  const unsigned long long actions = env_number("ZELM_SESSION_ACTIONS", default_actions);
  std::printf("random session: ZELM_SESSION_SEED=%llu ZELM_SESSION_ACTIONS=%llu\n", seed, actions);
  Session(seed, actions).run();
}

}  // namespace
