#include "shell/document_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cctype>
#include <array>
#include <istream>
#include <sstream>
#include <streambuf>

#include "board/board_set.h"
#include "files/board_blocks.h"
#include "files/board_set_file.h"
#include "files/pdb_export.h"
#include "files/pdb_import.h"
#include "document/document.h"
#include "edits/history.h"
#include "shell/backup_commands.h"
#include "shell/write_failure.h"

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
  // Open also imports the game's database and the binary export, after the
  // board set files.
  if (mode == FileRequest::Mode::Open)
    r.filters.insert(r.filters.end(), {{pdb_filter_text, pdb_filter_pattern}, {bin_filter_text, bin_filter_pattern}});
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

// A file replaced whole: through a temporary file beside it, so that a failed
// write leaves the old file as it was; where no file can be made beside it
// (a folder the user cannot write), an existing file is written in place and
// its old bytes are put back if a write fails.
class TargetFile {
 public:
  explicit TargetFile(std::string path) : path_(std::move(path)) {}

  // False, with the reason kept for tell_why(), when the file cannot be written.
  bool open() {
    const QString name = QString::fromStdString(path_);
    const QFileInfo info(name);
    // Only a regular file is replaced: a pipe or a device is no board file,
    // and writing one could block or reach far beyond it.
    if (info.exists() && !info.isFile()) {
      reason_ = info.isDir() ? reason_is_folder : reason_not_regular;
      return false;
    }
    // Windows never replaces a file with the read-only attribute, nor
    // writes it in place (Wine lets its owner write it): refused first.
    if (info.isFile() && has_read_only_attribute(name)) {
      reason_ = reason_read_only;
      return false;
    }
    safe_.setFileName(name);
    if (safe_.open(QIODevice::WriteOnly)) return true;
    if (info.isFile() && open_in_place()) return true;
    reason_ = write_failure_reason(name, 0, safe_.errorString());
    return false;
  }

  void tell_why() const { platform::show_error(write_failed_message(path_, reason_)); }

  // Writes the bytes and puts the file in place; the message, with the file
  // and the reason, when that fails.
  bool commit(const std::string& bytes) {
    if (in_place_ ? commit_in_place(bytes) : commit_through_temporary(bytes)) return true;
    reason_ = write_failure_reason(QString::fromStdString(path_), static_cast<qint64>(bytes.size()), error_);
    tell_why();
    return false;
  }

 private:
  // Unbuffered: a failed write leaves nothing waiting that would land after
  // the old bytes are put back.
  bool open_in_place() {
    direct_.setFileName(safe_.fileName());
    in_place_ = direct_.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return in_place_;
  }

  bool commit_through_temporary(const std::string& bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    // A full disk may show only when the buffer is flushed, and commit() puts
    // the file in place even when its own last flush fell short: flush first.
    if (safe_.write(bytes.data(), size) != size || !safe_.flush()) {
      error_ = safe_.errorString();
      safe_.cancelWriting();
      return false;
    }
    if (safe_.commit()) return true;
    error_ = safe_.errorString();
    // The temporary file may not take the place of a file that only its
    // owner may replace (a shared folder with the sticky bit): an existing
    // file the user can write is then written in place.
    return safe_.error() == QFileDevice::RenameError && QFileInfo(safe_.fileName()).isFile() && open_in_place() &&
           commit_in_place(bytes);
  }

  bool commit_in_place(const std::string& bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 old_size = direct_.size();
    // The old bytes that the new ones cover, to put back if a write fails.
    const QByteArray covered = direct_.read(std::min(old_size, size));
    if (covered.size() != std::min(old_size, size) || !direct_.seek(0)) {
      error_ = direct_.errorString();
      return false;
    }
    if (direct_.write(bytes.data(), size) == size && (old_size <= size || direct_.resize(size))) {
      direct_.close();
      error_ = direct_.errorString();
      return direct_.error() == QFileDevice::NoError;
    }
    error_ = direct_.errorString();
    direct_.unsetError();
    if (direct_.seek(0)) direct_.write(covered);
    direct_.resize(old_size);
    direct_.close();
    return false;
  }

  std::string path_;
  QSaveFile safe_;
  QFile direct_;
  bool in_place_ = false;
  std::string reason_;
  QString error_;  // the system's words for a failed write
};

std::string board_set_bytes() {
  std::ostringstream out;
  write_board_set(out);
  return std::move(out).str();
}

// Writes the whole set into the open file.
bool write_to(TargetFile& file) { return file.commit(board_set_bytes()); }

// A stream over an open device, for the board set reader.
class DeviceBuffer : public std::streambuf {
 public:
  explicit DeviceBuffer(QIODevice& device) : device_(device) {}

 protected:
  int_type underflow() override {
    const qint64 n = device_.read(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(buffer_[0]);
  }
  // Large reads go straight from the device, past the buffer.
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    std::streamsize got = std::min<std::streamsize>(n, egptr() - gptr());
    std::copy(gptr(), gptr() + got, s);
    gbump(static_cast<int>(got));
    if (got < n) {
      const qint64 more = device_.read(s + got, n - got);
      if (more > 0) got += more;
    }
    return got;
  }

 private:
  QIODevice& device_;
  std::array<char, 4096> buffer_{};
};

enum class ReadResult { NotOpened, Rejected, Read };

// Reads the board set file at `path`. Only a regular file is opened: a pipe,
// socket or device could block the open or the reading without end, and a
// folder holds no board set.
ReadResult read_file(const std::string& path) {
  if (path.empty()) return ReadResult::NotOpened;
  QFile file(QString::fromStdString(path));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return ReadResult::NotOpened;
  DeviceBuffer buffer(file);
  std::istream in(&buffer);
  return read_board_set(in) ? ReadResult::Read : ReadResult::Rejected;
}

// The files that Open imports as a new document instead of opening them: a
// .pdb holds the boards as one record among others, and a .bin is an export
// that Save must not overwrite.
enum class Import { None, Pdb, Bin };

Import import_kind(const std::string& path) {
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix == QLatin1String("pdb")) return Import::Pdb;
  if (suffix == QLatin1String("bin")) return Import::Bin;
  return Import::None;
}

// A database holds the board set and little else.
constexpr qint64 max_import_bytes = 2 + 110 * 65535 + 64 * 1024;

// Reads an import whole and checks it before anything changes: the boards'
// bytes as a board set file, or a message naming the file and what is wrong.
// nullopt with no message when the file cannot be opened, as for Open.
std::optional<std::string> import_bytes(const std::string& path, Import kind, std::string& message) {
  QFile file(QString::fromStdString(path));
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray data = file.read(max_import_bytes + 1);
  std::string why;
  std::string bytes;
  BoardBlocks checked;
  if (data.size() > max_import_bytes) why = "The file is too large to hold a board set.";
  else if (kind == Import::Pdb) pdb_board_record(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), bytes, why);
  else bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  if (why.empty() && !parse_board_set_bytes(bytes, checked, why)) bytes.clear();
  if (!why.empty()) {
    // The core's reasons are phrases; the message shows a sentence.
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    if (why.back() != '.') why += '.';
    message = std::string(kind == Import::Pdb ? msg_not_board_database : msg_bad_file) + "\n\n" +
              QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() + "\n" + why;
    return std::nullopt;
  }
  return bytes;
}

// Opens the boards of an import as a new document with unsaved changes and
// no file, so that Save asks for a board set file. A file that is not what
// it claims is named in a message, and nothing changes.
void import_board_set(const std::string& path, Import kind) {
  std::string message;
  const std::optional<std::string> bytes = import_bytes(path, kind, message);
  if (!bytes) {
    if (!message.empty()) platform::show_error(message);
    return;
  }
  std::istringstream in(*bytes);
  if (!read_board_set(in)) return;
  // A new history whose clean state is never reached by undo: the boards
  // are saved nowhere yet.
  edits::clear_history();
  set_document("");
  edits::history().resetClean();
  mark_modified();
}

void blank_board_set() {
  free_boards();
  current_board = make_board();
  set_document("");
}

// A file the reader turned down may leave no board at all (a count that
// cannot be read at start-up, no memory for the boards): the editor goes on
// with one blank board and no file.
void keep_a_board() {
  if (!current_board) blank_board_set();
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

std::string write_failed_message(const std::string& path, const std::string& reason) {
  return std::string(msg_write_failed) + "\n\n" + QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() +
         "\n" + reason;
}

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
  if (const Import kind = import_kind(path); kind != Import::None) {
    import_board_set(path, kind);
    return;
  }
  const ReadResult result = read_file(path);
  if (result == ReadResult::Read) set_document(path);
  if (result == ReadResult::Rejected) keep_a_board();
}

void reopen_board_set() {
  const ReadResult result = read_file(current_file);
  if (result != ReadResult::NotOpened) {
    // Unsaved changes give way to the file without a prompt.
    if (result == ReadResult::Read)
      set_document(current_file);
    else
      keep_a_board();
    return;
  }
  if (ask_save() == Answer::Cancel) return;
  blank_board_set();
}

bool save_board_set() {
  if (refuse_too_many_boards()) return false;
  if (current_file.empty()) return save_board_set_as();
  TargetFile file(current_file);
  if (!file.open()) {
    // Said before the chooser opens, so that the user knows why it does.
    file.tell_why();
    return save_board_set_as();
  }
  // The version this save replaces goes to the backups first; a backup that
  // cannot be kept never stops the save.
  keep_backup_before_replacing(current_file);
  if (!write_to(file)) return false;
  clear_modified();
  return true;
}

bool save_board_set_as() {
  if (refuse_too_many_boards()) return false;
  const auto choice = platform::choose_file(board_file_request(FileRequest::Mode::Save));
  if (!choice) return false;
  TargetFile file(choice->path);
  if (!file.open()) {
    file.tell_why();
    return false;
  }
  keep_backup_before_replacing(choice->path);  // as for Save
  if (!write_to(file)) return false;
  set_document(choice->path);
  return true;
}

void export_board_set() {
  if (refuse_too_many_boards()) return;
  const auto choice = platform::choose_file(export_request());
  if (!choice) return;
  TargetFile file(choice->path);
  if (!file.open()) {
    file.tell_why();
    return;
  }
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
