/*
 * Reads and changes single values in ini text held in memory. Both entry points cut the text into
 * lines that keep their own endings, then walk them while tracking whether the current section is
 * the wanted one. Writing copies the lines to a new string and swaps or adds one entry, which is
 * how comments, order and mixed line endings survive. The two share the helpers for names and
 * quoting, so a value written by one is found and read back by the other.
 */
#include "document/ini_file.h"

#include <cctype>
#include <vector>

namespace {

struct Line {
  std::string_view text;  // without its line ending
  std::string_view ending;
};

// The lines are views into the text, which must outlive them. "a\r\nb" gives "a" with ending
// "\r\n" and "b" with none; a final newline adds no empty line after it.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(at), {}});
      break;
    }
    std::size_t end = nl;
    // The test against the line's start keeps a blank line from looking at the character before
    // it.
    if (end > at && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(at, end - at), text.substr(end, nl + 1 - end)});
    at = nl + 1;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The section name of a "[name]" line.
std::optional<std::string_view> section_of(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Whatever follows the bracket is ignored: "[view] ; note" names the section "view".
  return trim(line.substr(1, close - 1));
}

bool is_comment(std::string_view line) {
  line = trim(line);
  return line.empty() || line.front() == ';' || line.front() == '#';
}

// The key of a "key=value" line.
std::optional<std::string_view> key_of(std::string_view line) {
  if (is_comment(line)) return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // The first equals sign splits the line, so "a=b=c" has the key "a"; ini_get cuts the value at
  // the same place.
  return trim(line.substr(0, eq));
}

// Reading trims spaces and drops a pair of enclosing quotes: a value that
// this would change is written inside double quotes.
std::string stored_value(std::string_view value) {
  const bool needs_quotes =
      !value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                         std::isspace(static_cast<unsigned char>(value.back())) ||
                         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()));
  // A value that is itself quoted gets a second pair, of which reading removes only the outer one.
  return needs_quotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

// Added lines take the ending of the first line that has one.
std::string_view line_ending(const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (!l.ending.empty()) return l.ending;
  return "\n";
}

}  // namespace

std::optional<std::string> ini_get(std::string_view text, std::string_view section, std::string_view key) {
  bool in_section = false;
  for (const Line& l : split_lines(text)) {
    if (auto s = section_of(l.text)) {
      in_section = same_name(*s, section);
      continue;
    }
    if (!in_section) continue;
    // The first match wins, also across several sections of the same name.
    if (auto k = key_of(l.text); k && same_name(*k, key)) {
      std::string_view value = trim(l.text.substr(l.text.find('=') + 1));
      // A value in matching quotes is read without them.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
  }
  return std::nullopt;
}

std::string ini_set(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<Line> lines = split_lines(text);
  const std::string_view eol = line_ending(lines);
  const std::string entry = std::string(key) + "=" + stored_value(value);

  // Find the first matching section, its key line and its last entry.
  std::size_t section_line = lines.size(), key_line = lines.size(), last_entry = lines.size();
  bool in_section = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto s = section_of(lines[i].text)) {
      // Only the first section of that name is searched. If the key stands in a later one, the
      // entry added here comes before it and is the one ini_get finds.
      if (in_section) break;
      if (section_line == lines.size() && same_name(*s, section)) {
        in_section = true;
        section_line = last_entry = i;
      }
      continue;
    }
    if (!in_section) continue;
    // Comments count as entries here but blank lines do not, so a new key lands above the blank
    // lines that part two sections. An empty section leaves this at its header.
    if (!trim(lines[i].text).empty()) last_entry = i;
    if (auto k = key_of(lines[i].text); k && same_name(*k, key)) {
      key_line = i;
      break;
    }
  }

  std::string out;
  out.reserve(text.size() + entry.size() + section.size() + 8);
  // A last line without an ending is given one, so that text added after it starts on its own
  // line.
  auto put = [&](std::string_view s, std::string_view end) {
    out += s;
    out += end.empty() ? eol : end;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == key_line) {
      put(entry, lines[i].ending);
      continue;
    }
    put(lines[i].text, lines[i].ending);
    if (key_line == lines.size() && i == last_entry) put(entry, {});
  }
  if (section_line == lines.size()) {
    out += "[";
    out += section;
    out += "]";
    out += eol;
    put(entry, {});
  }
  return out;
}
