#include "shell/settings.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_set.h"
#include "panes/board_drawing.h"
#include "document/document.h"
#include "shell/document_commands.h"
#include "document/ini_file.h"

namespace {

constexpr const char* section_general = "general";
constexpr const char* key_curfile = "curfile";
constexpr const char* key_zoom = "zoom";
constexpr int default_zoom = 4;
constexpr int lowest_zoom = 4;
constexpr int highest_zoom = 12;

// A file that is missing or cannot be read reads as empty text.
std::string read_text(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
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

}  // namespace

void load_settings() {
  const std::string dir = program_dir();
  if (dir.empty()) return;
  const std::string text = read_text(dir + settings_file_name);

  current_file = ini_get(text, section_general, key_curfile).value_or("");
  if (!current_file.empty())
    reopen_board_set();
  else
    current_board = make_board();

  zoom = zoom_from_text(ini_get(text, section_general, key_zoom));
}

void save_settings() {
  const std::string dir = program_dir();
  if (dir.empty()) return;
  const std::string path = dir + settings_file_name;

  std::string text = read_text(path);
  text = ini_set(text, section_general, key_curfile, current_file);
  text = ini_set(text, section_general, key_zoom, std::to_string(zoom));

  // A folder or file that cannot be written leaves everything as it was,
  // without a word.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  const auto size = static_cast<qint64>(text.size());
  // commit() alone would put a file cut short by a full disk in place.
  if (file.write(text.data(), size) == size && file.flush())
    file.commit();
  else
    file.cancelWriting();
}
