#include "commands/document_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cctype>
#include <sstream>

#include "board/board_set.h"
#include "files/board_set_file.h"
#include "files/board_set_read.h"
#include "files/pdb_export.h"
#include "document/board_document.h"
#include "keeping/file_watch.h"
#include "commands/backup_commands.h"
#include "commands/environment.h"
#include "commands/target_file.h"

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
constexpr const char* all_filter_text = "All Files";
constexpr const char* all_filter_pattern = "*";
constexpr const char* import_boards_title = "Import Boards";
constexpr const char* export_extension = "bin";
constexpr const char* export_title = "Export";
// The Export chooser's filter number that asks for a Palm database.
constexpr int pdb_filter_number = 2;

// The choosers start at the document's file, else in the program's folder.
std::string start_location(const Document& doc, const Environment& env) {
  return doc.current_file().empty() ? env.program_dir : doc.current_file();
}

FileRequest board_file_request(const Document& doc, const Environment& env, FileRequest::Mode mode) {
  FileRequest r;
  r.mode = mode;
  r.filters = {{board_filter_text, board_filter_pattern}};
  // Open also imports the game's database and the binary export, after the
  // board set files.
  if (mode == FileRequest::Mode::Open)
    r.filters.insert(r.filters.end(), {{pdb_filter_text, pdb_filter_pattern}, {bin_filter_text, bin_filter_pattern}});
  r.default_extension = board_extension;
  r.start = start_location(doc, env);
  return r;
}

FileRequest export_request(const Document& doc, const Environment& env) {
  FileRequest r;
  r.mode = FileRequest::Mode::Save;
  r.filters = {{bin_filter_text, bin_filter_pattern}, {pdb_filter_text, pdb_filter_pattern}};
  r.default_extension = export_extension;
  r.title = export_title;
  r.start = start_location(doc, env);
  return r;
}

FileRequest import_request(const Document& doc, const Environment& env) {
  FileRequest r;
  r.mode = FileRequest::Mode::Open;
  r.filters = {{board_filter_text, board_filter_pattern},
               {bin_filter_text, bin_filter_pattern},
               {pdb_filter_text, pdb_filter_pattern},
               {all_filter_text, all_filter_pattern}};
  r.default_extension = board_extension;
  r.title = import_boards_title;
  r.start = start_location(doc, env);
  return r;
}

// The count field names at most 65535 boards; a larger set is never written.
bool refuse_too_many_boards(const Document& doc) {
  if (board_set_fits_file(doc.count())) return false;
  platform::show_error(msg_too_many_boards);
  return true;
}

std::string board_set_bytes(const Document& doc) {
  std::ostringstream out;
  write_board_set(out, doc.boards());
  return std::move(out).str();
}

// Writes the whole set into the open file.
bool write_to(TargetFile& file, const Document& doc) { return file.commit(board_set_bytes(doc)); }

enum class FileResult { NotOpened, Rejected, Read };

// Takes what the reader found into the document: the boards of a good file;
// a cut file's message and one blank board with no file; a set that could
// not be had leaves no board and no file (the message said why). A count
// that cannot be read changes nothing, and a file that cannot be read
// counts as one that cannot be opened.
FileResult take_read(Document& doc, const BoardSetRead& read, std::vector<Board> boards) {
  switch (read.result) {
    case ReadResult::Read:
      doc.replace(std::move(boards));
      return FileResult::Read;
    case ReadResult::Cut:
      platform::show_error(msg_bad_file);
      doc.new_blank();
      return FileResult::Rejected;
    case ReadResult::NoMemory:
      // Nothing of the partly read file may stay under the old file's name,
      // where a save would overwrite that file with part of this one.
      platform::show_error(msg_board_alloc);
      doc.replace({});
      doc.set_document("");
      return FileResult::Rejected;
    case ReadResult::Unreadable:
      return FileResult::NotOpened;
    case ReadResult::NoCount:
    case ReadResult::TooLarge:
    case ReadResult::NotDatabase:
      return FileResult::Rejected;
  }
  return FileResult::Rejected;
}

// Reads the board set file at `path`, whatever its name. Only a regular
// file is opened: a pipe, socket or device could block the open or the
// reading without end, and a folder holds no board set.
FileResult read_file(Document& doc, const std::string& path) {
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return FileResult::NotOpened;
  std::vector<Board> boards;
  const BoardSetRead read = read_board_set_file(path, boards, {.room = doc.room(), .kind = FileKind::board_set});
  return take_read(doc, read, std::move(boards));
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

// Why an import is refused, as the sentence under the message.
std::string import_failure(const BoardSetRead& read) {
  std::string why =
      read.result == ReadResult::TooLarge ? "The file is too large to hold a board set." : read_failure_text(read);
  // The core's reasons are phrases; the message shows a sentence.
  why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  if (why.back() != '.') why += '.';
  return why;
}

// A file that is not what it claims, named with what is wrong.
std::string refused_import_message(const std::string& path, bool database, const std::string& why) {
  return std::string(database ? msg_not_board_database : msg_bad_file) + "\n\n" +
         QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() + "\n" + why;
}

// Opens the boards of an import as a new document with unsaved changes and
// no file, so that Save asks for a board set file. The file is read whole
// and checked before anything changes: one that is not what it claims is
// named in a message with what is wrong, and nothing changes; one that
// cannot be opened changes nothing, as for Open.
void import_board_set(Document& doc, const std::string& path, Import kind) {
  if (!QFileInfo(QString::fromStdString(path)).isFile()) return;
  std::vector<Board> boards;
  const BoardSetRead read = read_board_set_file(
      path, boards, {.room = doc.room(), .kind = kind == Import::Pdb ? FileKind::database : FileKind::board_set});
  if (read.result == ReadResult::Unreadable) return;
  if (read.result == ReadResult::NoMemory) {
    take_read(doc, read, {});
    keep_a_board(doc);
    return;
  }
  if (!read.ok()) {
    platform::show_error(refused_import_message(path, kind == Import::Pdb, import_failure(read)));
    return;
  }
  take_read(doc, read, std::move(boards));
  // No file, and unsaved changes that undo never takes back: the boards are
  // saved nowhere yet.
  doc.set_document("");
  doc.history().resetClean();
  doc.mark_modified();
}

}  // namespace

std::optional<platform::FileChoice> choose_import_file(const Document& doc, const Environment& env,
                                                       const char* title) {
  FileRequest request = import_request(doc, env);
  if (title) request.title = title;
  return platform::choose_file(request);
}

std::optional<BoardBlocks> read_boards_to_import(const std::string& path) {
  const bool database = names_board_database(path);
  // Only a regular file is read: a pipe or a device could keep the reading
  // waiting for ever.
  if (const QFileInfo info(QString::fromStdString(path)); info.exists() && !info.isFile()) {
    platform::show_error(refused_import_message(path, database, reason_not_regular));
    return std::nullopt;
  }
  BoardBlocks boards;
  const BoardSetRead read = read_board_set_file(path, boards, {.kind = FileKind::by_name});
  if (read.result == ReadResult::NoMemory) {
    platform::show_error(msg_board_alloc);
    return std::nullopt;
  }
  if (!read.ok()) {
    platform::show_error(refused_import_message(path, database, import_failure(read)));
    return std::nullopt;
  }
  return boards;
}

bool load_board_set(Document& doc, std::string_view bytes) {
  std::vector<Board> boards;
  const BoardSetRead read = read_board_set(bytes, boards, {.room = doc.room()});
  return take_read(doc, read, std::move(boards)) == FileResult::Read;
}

void keep_a_board(Document& doc) {
  if (doc.count() > 0) return;
  doc.new_blank();
  if (doc.count() == 0) platform::show_error(msg_board_alloc);
}

std::string write_failed_message(const std::string& path, const std::string& reason) {
  return std::string(msg_write_failed) + "\n\n" + QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() +
         "\n" + reason;
}

Answer ask_save(Document& doc, const Environment& env) {
  if (!doc.modified()) return Answer::No;
  const Answer a = platform::ask_save_prompt();
  if (a == Answer::Yes && !save_board_set(doc, env)) return Answer::Cancel;
  return a;
}

void new_board_set(Document& doc) {
  doc.new_blank();
  keep_a_board(doc);
}

void open_board_set(Document& doc, const Environment& env) {
  const auto choice = platform::choose_file(board_file_request(doc, env, FileRequest::Mode::Open));
  if (!choice) return;
  open_board_set_file(doc, choice->path);
}

void open_board_set_file(Document& doc, const std::string& path) {
  if (const Import kind = import_kind(path); kind != Import::None) {
    import_board_set(doc, path, kind);
    return;
  }
  const FileResult result = read_file(doc, path);
  if (result == FileResult::Read) doc.set_document(path);
  if (result == FileResult::Rejected) keep_a_board(doc);
}

void reopen_board_set(Document& doc, const Environment& env) {
  const std::string path = doc.current_file();
  const FileResult result = read_file(doc, path);
  if (result != FileResult::NotOpened) {
    // Unsaved changes give way to the file without a prompt.
    if (result == FileResult::Read)
      doc.set_document(path);
    else
      keep_a_board(doc);
    return;
  }
  if (ask_save(doc, env) == Answer::Cancel) return;
  new_board_set(doc);
}

bool save_board_set(Document& doc, const Environment& env) {
  if (refuse_too_many_boards(doc)) return false;
  if (doc.current_file().empty()) return save_board_set_as(doc, env);
  // Another program's changes to the file are not overwritten unasked.
  if (!may_overwrite(doc)) return false;
  TargetFile file(doc.current_file());
  if (!file.open()) {
    // Said before the chooser opens, so that the user knows why it does.
    file.tell_why();
    return save_board_set_as(doc, env);
  }
  // The version this save replaces goes to the backups first; a backup that
  // cannot be kept never stops the save.
  keep_backup_before_replacing(doc, doc.current_file(), env);
  // A file that could not be written whole (a full disk) stays as it was;
  // as when it cannot be opened, another file is asked for.
  if (!write_to(file, doc)) return save_board_set_as(doc, env);
  doc.set_document(doc.current_file());
  return true;
}

bool save_board_set_as(Document& doc, const Environment& env) {
  if (refuse_too_many_boards(doc)) return false;
  const auto choice = platform::choose_file(board_file_request(doc, env, FileRequest::Mode::Save));
  if (!choice) return false;
  TargetFile file(choice->path);
  if (!file.open()) {
    file.tell_why();
    return false;
  }
  keep_backup_before_replacing(doc, choice->path, env);  // as for Save
  if (!write_to(file, doc)) return false;
  doc.set_document(choice->path);
  return true;
}

void export_board_set(const Document& doc, const Environment& env) {
  if (refuse_too_many_boards(doc)) return;
  const auto choice = platform::choose_file(export_request(doc, env));
  if (!choice) return;
  TargetFile file(choice->path);
  if (!file.open()) {
    file.tell_why();
    return;
  }
  if (choice->filter != pdb_filter_number) {
    write_to(file, doc);
  } else {
    // Without a name the export is an empty file under the chosen name.
    const auto name = platform::ask_pdb_name();
    std::ostringstream out;
    if (name) export_pdb(out, doc.boards(), make_pdb_name_block(*name));
    file.commit(std::move(out).str());
  }
  // An export over the document's own file is no other program's change.
  note_own_write(doc, choice->path);
}
