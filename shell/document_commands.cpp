#include "shell/document_commands.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QString>
#include <fstream>
#include <sstream>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/pdb_export.h"
#include "document/document.h"

using platform::Answer;
using platform::FileRequest;

namespace {

constexpr const char* board_filter_text = "Zelmor Boards (.zbd)";
constexpr const char* board_filter_pattern = "*.zbd";
constexpr const char* board_extension = "zbd";
constexpr const char* bin_filter_text = "Binary File (.bin)";
constexpr const char* bin_filter_pattern = "*.bin";
constexpr const char* pdb_filter_text = "Palm Database (.pdb)";
constexpr const char* pdb_filter_pattern = "*.pdb";
constexpr const char* export_extension = "bin";
constexpr const char* export_title = "Export";
// The Export chooser's filter number that asks for a Palm database.
constexpr int pdb_filter_number = 2;

std::optional<std::string> program_dir_override;

// The choosers start at the document's file, else in the program's folder.
std::string start_location() { return current_file.empty() ? program_dir() : current_file; }

FileRequest board_file_request(FileRequest::Mode mode) {
  FileRequest r;
  r.mode = mode;
  r.filters = {{board_filter_text, board_filter_pattern}};
  r.default_extension = board_extension;
  r.start = start_location();
  return r;
}

FileRequest export_request() {
  FileRequest r;
  r.mode = FileRequest::Mode::Save;
  r.filters = {{bin_filter_text, bin_filter_pattern}, {pdb_filter_text, pdb_filter_pattern}};
  r.default_extension = export_extension;
  r.title = export_title;
  r.start = start_location();
  return r;
}

// The count field names at most 65535 boards; a larger set is never written.
bool refuse_too_many_boards() {
  if (board_set_fits_file()) return false;
  platform::show_error(msg_too_many_boards);
  return true;
}

// A file replaced whole through a temporary beside it: a failed write leaves
// the old file as it was.
class SafeFile {
 public:
  explicit SafeFile(const std::string& path) : file_(QString::fromStdString(path)) {}
  bool open() { return file_.fileName().size() > 0 && file_.open(QIODevice::WriteOnly); }
  // Writes the bytes and puts the file in place; the message when that fails.
  bool commit(const std::string& bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    // A full disk may show only when the buffer is flushed, and commit() puts
    // the file in place even when its own last flush fell short: flush first.
    if (file_.write(bytes.data(), size) == size && file_.flush() && file_.commit()) return true;
    file_.cancelWriting();
    platform::show_error(msg_write_failed);
    return false;
  }

 private:
  QSaveFile file_;
};

std::string board_set_bytes() {
  std::ostringstream out;
  write_board_set(out);
  return std::move(out).str();
}

// Writes the whole set into the open file.
bool write_to(SafeFile& file) { return file.commit(board_set_bytes()); }

void blank_board_set() {
  free_boards();
  current_board = make_board();
  set_document("");
}

}  // namespace

std::string program_dir() {
  if (program_dir_override) return *program_dir_override;
  if (!QCoreApplication::instance()) return {};
  const QString dir = QCoreApplication::applicationDirPath();
  if (dir.isEmpty()) return {};
  return dir.toStdString() + "/";
}

void set_program_dir_for_tests(std::optional<std::string> dir) { program_dir_override = std::move(dir); }

Answer ask_save() {
  if (!modified) return Answer::No;
  const Answer a = platform::ask_save_prompt();
  if (a == Answer::Yes && !save_board_set()) return Answer::Cancel;
  return a;
}

void new_board_set() { blank_board_set(); }

void open_board_set() {
  const auto choice = platform::choose_file(board_file_request(FileRequest::Mode::Open));
  if (!choice) return;
  open_board_set_file(choice->path);
}

void open_board_set_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return;
  if (read_board_set(in)) set_document(path);
}

void reopen_board_set() {
  std::ifstream in;
  if (!current_file.empty()) in.open(current_file, std::ios::binary);
  if (in.is_open()) {
    // Unsaved changes give way to the file without a prompt.
    if (read_board_set(in)) set_document(current_file);
    return;
  }
  if (ask_save() == Answer::Cancel) return;
  blank_board_set();
}

bool save_board_set() {
  if (refuse_too_many_boards()) return false;
  SafeFile file(current_file);
  if (!file.open()) return save_board_set_as();
  if (!write_to(file)) return false;
  clear_modified();
  return true;
}

bool save_board_set_as() {
  if (refuse_too_many_boards()) return false;
  const auto choice = platform::choose_file(board_file_request(FileRequest::Mode::Save));
  if (!choice) return false;
  SafeFile file(choice->path);
  if (!file.open() || !write_to(file)) return false;
  set_document(choice->path);
  return true;
}

void export_board_set() {
  if (refuse_too_many_boards()) return;
  const auto choice = platform::choose_file(export_request());
  if (!choice) return;
  SafeFile file(choice->path);
  if (!file.open()) return;
  if (choice->filter != pdb_filter_number) {
    write_to(file);
    return;
  }
  // Without a name the export is an empty file under the chosen name.
  const auto name = platform::ask_pdb_name();
  std::ostringstream out;
  if (name) export_pdb(out, make_pdb_name_block(*name));
  file.commit(std::move(out).str());
}
