#include "window/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_set.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_registry.h"
#include "document/board_document.h"
#include "commands/document_commands.h"
#include "commands/environment.h"
#include "files/ini_file.h"
#include "files/safe_file.h"

namespace {

constexpr const char* section_general = "general";
constexpr const char* key_curfile = "curfile";
constexpr const char* key_zoom = "zoom";
constexpr int default_zoom = 4;
constexpr int lowest_zoom = 4;
constexpr int highest_zoom = 12;

// Lines of a new settings file end as the system's text files do.
#ifdef _WIN32
constexpr const char* new_line = "\r\n";
#else
constexpr const char* new_line = "\n";
#endif

// A file that is missing or cannot be read reads as empty text; one saved as
// UTF-16 (with its byte-order mark) is decoded.
IniText read_text(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ini_decode(file.readAll().toStdString());
}

// Read as the profile functions read an integer: spaces, an optional sign and
// the leading decimal digits; no digits at all gives the default.
std::uint8_t zoom_from_text(const std::optional<std::string>& value) {
  if (!value) return default_zoom;
  std::string_view s = *value;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() < '0' || s.front() > '9') return default_zoom;
  std::uint32_t n = 0;  // wraps as the platform's 32-bit integer does
  for (; !s.empty() && s.front() >= '0' && s.front() <= '9'; s.remove_prefix(1))
    n = n * 10u + static_cast<std::uint32_t>(s.front() - '0');
  if (negative) n = 0u - n;
  // The level is 8-bit; the editor never works outside 4..12.
  const auto level = static_cast<std::uint8_t>(n & 0xFFu);
  return level >= lowest_zoom && level <= highest_zoom ? level : default_zoom;
}

// Whether a file can be made in the folder, found by making one: permission
// bits alone miss read-only file systems, access lists and, on Windows,
// folders such as Program Files.
bool folder_is_writable(const QString& dir) {
  QTemporaryFile probe(dir + "zelm-ed-XXXXXX.tmp");
  return probe.open();  // removed again when probe goes
}

// The folder the build installs the program into: a program found there is
// installed for every user (also when root runs it) and never keeps settings
// beside itself.
bool is_install_folder(const QString& dir) {
#ifdef ZELM_INSTALL_BINDIR
  const QString install_dir = QDir::cleanPath(QStringLiteral(ZELM_INSTALL_BINDIR));
  return !install_dir.isEmpty() && QDir::cleanPath(dir) == install_dir;
#else
  (void)dir;
  return false;
#endif
}

}  // namespace

std::string settings_path(const Environment& env) {
  const std::string& dir = env.program_dir;
  if (dir.empty()) return {};
  const QString program_folder = QString::fromStdString(dir);
  if (!is_install_folder(program_folder) && folder_is_writable(program_folder))
    return dir + settings_file_name;
  const QString& config = env.config_dir;
  if (config.isEmpty()) return {};
  return (config + "/" + settings_folder_name + "/" + settings_file_name).toStdString();
}

namespace {

constexpr const char* key_tool = "tool";
constexpr const char* key_mirror = "mirror";

// A small number as the profile functions read one; -1 for anything else.
int small_number(const std::optional<std::string>& value, int limit) {
  if (!value) return -1;
  std::string s = *value;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  if (s.size() != 1 || s[0] < '0' || s[0] > '9') return -1;
  const int n = s[0] - '0';
  return n < limit ? n : -1;
}

}  // namespace

void load_settings(Document& doc, std::uint8_t& zoom, const Environment& env,
                   const std::optional<std::string>& start_file, ToolSettings* tools) {
  const std::string path = settings_path(env);
  // Without the program's folder nothing is read and no board is made,
  // unless a file was named at start.
  if (path.empty() && !start_file) return;
  const std::string text = path.empty() ? std::string() : read_text(path).text;

  if (start_file) {
    // The file named at start takes the remembered one's place, opened as
    // Open opens a file; the editor never starts without a board then.
    open_board_set_file(doc, *start_file);
    keep_a_board(doc);
  } else {
    const std::string remembered = ini_get(text, section_general, key_curfile).value_or("");
    if (!remembered.empty()) {
      doc.set_document(remembered);
      reopen_board_set(doc, env);
    } else {
      new_board_set(doc);
    }
  }

  zoom = zoom_from_text(ini_get(text, section_general, key_zoom));
  if (tools) {
    tools->tool = std::max(0, small_number(ini_get(text, section_general, key_tool), tool_count()));
    tools->mirror = std::max(0, small_number(ini_get(text, section_general, key_mirror), mirror_count));
  }
}

void save_settings(const Document& doc, std::uint8_t zoom, const Environment& env, const ToolSettings* tools) {
  const std::string path = settings_path(env);
  if (path.empty()) return;

  // The file is written back in the encoding it was found in, so that
  // nothing is added to it in another.
  IniText ini = read_text(path);
  std::string text = ini_set(ini.text, section_general, key_curfile, doc.current_file(), new_line);
  text = ini_set(text, section_general, key_zoom, std::to_string(zoom), new_line);
  if (tools) {
    if (tools->tool != 0 || ini_get(text, section_general, key_tool))
      text = ini_set(text, section_general, key_tool, std::to_string(tools->tool), new_line);
    if (tools->mirror != 0 || ini_get(text, section_general, key_mirror))
      text = ini_set(text, section_general, key_mirror, std::to_string(tools->mirror), new_line);
  }
  text = ini_encode(text, ini.encoding);

  // A folder or file that cannot be written leaves everything as it was,
  // without a word. The user's folder is made on first use.
  const QString file_path = QString::fromStdString(path);
  QDir().mkpath(QFileInfo(file_path).absolutePath());
  // Whole or not at all, as a save writes: a full disk leaves the file as
  // it was, and a settings file that is a link stays one.
  safe_file::write_whole(path, text);
}
