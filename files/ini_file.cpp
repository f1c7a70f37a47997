/*
 * Reads and sets single values in INI text, and converts such text between its stored bytes and
 * UTF-8. ini_decode takes off the byte-order mark and reports the encoding, ini_get and ini_set
 * work on the decoded text, and ini_encode puts the mark and encoding back, so a caller must keep
 * the encoding between the two. ini_set rebuilds the text line by line; the other lines keep their
 * words and line ends, except that a last line without an end is given one.
 */
#include "files/ini_file.h"

#include <cctype>
#include <vector>

namespace {

// Both views point into the split text, which must outlive them. Put end to end, the lines give
// that text back exactly.
struct Line {
  std::string_view text;  // without its line ending
  std::string_view ending;
};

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
    // `end > at` keeps an empty line from looking at the byte before its start. A '\r' with no
    // '\n' after it stays in the text.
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
  // The first ']' closes the name and the rest is ignored: "[ a ] x" gives "a", and "[]" an empty
  // name. Without a ']' the line is treated as no section line.
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

bool is_comment(std::string_view line) {
  line = trim(line);
  return line.empty() || line.front() == ';' || line.front() == '#';
}

// The key of a "key=value" line.
std::optional<std::string_view> key_of(std::string_view line) {
  if (is_comment(line)) return std::nullopt;
  // The first '=' ends the key, so a value may hold more of them.
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(line.substr(0, eq));
}

// Reading trims spaces and drops a pair of enclosing quotes: a value that
// this would change is written inside double quotes.
std::string stored_value(std::string_view value) {
  // Reading takes off one pair of quotes, so a value that has its own pair gets a second and comes
  // back whole. A lone quote character needs none, since reading strips only values of two or more
  // characters.
  const bool needs_quotes =
      !value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                         std::isspace(static_cast<unsigned char>(value.back())) ||
                         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()));
  return needs_quotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

std::string_view line_ending(const std::vector<Line>& lines, std::string_view new_line) {
  // Only the last line can lack an ending, so `new_line` serves just for a text with no line end
  // at all.
  for (const Line& l : lines)
    if (!l.ending.empty()) return l.ending;
  return new_line;
}

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";
constexpr char32_t replacement = 0xFFFD;

void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next character of UTF-8 text; a byte that starts none counts as one
// U+FFFD.
char32_t next_utf8(std::string_view s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  // The high bits of the first byte give the length: 110, 1110 and 11110 mean 2, 3 and 4 bytes. 0
  // stands for a byte that cannot start a character.
  std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > s.size()) {
    ++at;
    return b < 0x80 ? b : replacement;
  }
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      // Only the first byte is used up, so a good character after a broken one is kept: E2 41
      // gives U+FFFD and then 'A'.
      ++at;
      return replacement;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? replacement : c;
}

std::string from_utf16(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step below
        // passes over the second unit.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    put_utf8(out, c >= 0xD800 && c <= 0xDFFF ? replacement : c);
  }
  if (i < bytes.size()) put_utf8(out, replacement);  // half a unit at the end
  return out;
}

std::string to_utf16(std::string_view text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_utf8(text, at);
    if (c < 0x10000) {
      put(c);
    } else {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> ini_get(std::string_view text, std::string_view section, std::string_view key) {
  bool in_section = false;
  // Sections of the same name are searched as if they were one, and the first matching key wins. A
  // key with nothing after its '=' gives an empty string, not nullopt.
  for (const Line& l : split_lines(text)) {
    if (auto s = section_of(l.text)) {
      in_section = same_name(*s, section);
      continue;
    }
    if (!in_section) continue;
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

std::string ini_set(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
                    std::string_view new_line) {
  const std::vector<Line> lines = split_lines(text);
  const std::string_view eol = line_ending(lines, new_line);
  const std::string entry = std::string(key) + "=" + stored_value(value);

  // Find the first matching section, its key line and its last entry.
  std::size_t section_line = lines.size(), key_line = lines.size(), last_entry = lines.size();
  bool in_section = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto s = section_of(lines[i].text)) {
      // Any next header ends the search, even one of the same name. A key found only in a later
      // section of that name is therefore added to the first, where ini_get meets it before the
      // old one.
      if (in_section) break;
      if (section_line == lines.size() && same_name(*s, section)) {
        in_section = true;
        section_line = last_entry = i;
      }
      continue;
    }
    if (!in_section) continue;
    // Blank lines do not move last_entry, so a new key goes in before the gap that ends a section:
    // with "[a]", "x=1", "", "[b]" it lands right after "x=1".
    if (!trim(lines[i].text).empty()) last_entry = i;
    if (auto k = key_of(lines[i].text); k && same_name(*k, key)) {
      key_line = i;
      break;
    }
  }

  std::string out;
  out.reserve(text.size() + entry.size() + section.size() + 8);
  auto put = [&](std::string_view s, std::string_view end) {
    out += s;
    // Without this, an entry added after a last line that has no line end would run on in that
    // line.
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

IniText ini_decode(std::string_view bytes) {
  // substr gives no more than there is, so input shorter than a mark matches none and falls
  // through to plain UTF-8.
  if (bytes.substr(0, 2) == utf16le_mark) return {from_utf16(bytes.substr(2), false), IniEncoding::Utf16LittleEndian};
  if (bytes.substr(0, 2) == utf16be_mark) return {from_utf16(bytes.substr(2), true), IniEncoding::Utf16BigEndian};
  if (bytes.substr(0, 3) == utf8_mark) return {std::string(bytes.substr(3)), IniEncoding::Utf8WithMark};
  // Unmarked bytes are kept as they are, with no check that they form UTF-8, and ini_encode gives
  // them back unchanged.
  return {std::string(bytes), IniEncoding::Utf8};
}

std::string ini_encode(std::string_view text, IniEncoding encoding) {
  switch (encoding) {
    case IniEncoding::Utf16LittleEndian:
      return std::string(utf16le_mark) + to_utf16(text, false);
    case IniEncoding::Utf16BigEndian:
      return std::string(utf16be_mark) + to_utf16(text, true);
    case IniEncoding::Utf8WithMark:
      return std::string(utf8_mark) + std::string(text);
    case IniEncoding::Utf8:
      break;
  }
  return std::string(text);
}
