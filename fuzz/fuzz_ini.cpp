// Any ini text with the two settings written into it: both read back as
// written, and every other line of the text survives in its order.
//
// Input: the first line is the "curfile" value, the second the "zoom" value,
// the rest is the settings file's text.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "files/ini_file.h"

namespace {

// Takes one line off the front of `rest`, without its line break.
std::string take_line(std::string_view& rest) {
  std::size_t nl = rest.find('\n');
  std::string_view line = rest.substr(0, nl);
  rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
  std::string value(line);
  std::erase(value, '\r');
  return value;
}

std::string lower_trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether a line may be the one that setting a key replaced: a "key=..."
// line of one of the two keys, in any section.
bool is_setting_line(std::string_view line) {
  std::string_view t = line;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  if (t.empty() || t.front() == ';' || t.front() == '#') return false;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  std::string key = lower_trimmed(line.substr(0, eq));
  return key == "curfile" || key == "zoom";
}

struct Lines {
  std::vector<std::string> others;  // without their line breaks
  std::size_t settings = 0;         // lines of the two keys, in any section
};

// Carriage returns at a line's end count as its line break: a last line that
// ends in a bare '\r' gains a '\n' when written.
Lines split(std::string_view text) {
  Lines lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string line(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_setting_line(line))
      ++lines.settings;
    else
      lines.others.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiet_platform();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string curfile = take_line(rest);
  const std::string zoom = take_line(rest);
  const std::string_view text = rest;

  std::string written = ini_set(text, "general", "curfile", curfile);
  written = ini_set(written, "general", "zoom", zoom);

  FUZZ_CHECK(ini_get(written, "general", "curfile") == curfile);
  FUZZ_CHECK(ini_get(written, "general", "zoom") == zoom);
  // Names match without case.
  FUZZ_CHECK(ini_get(written, "GENERAL", "CurFile") == curfile);

  // The rest of the text is kept as it was; a missing section adds its header.
  // Each key's line is replaced or added, never removed.
  const Lines before = split(text);
  Lines after = split(written);
  if (after.others.size() == before.others.size() + 1 && lower_trimmed(after.others.back()) == "[general]")
    after.others.pop_back();
  FUZZ_CHECK(after.others == before.others);
  FUZZ_CHECK(after.settings >= before.settings && after.settings <= before.settings + 2);

  // Writing the same values again changes nothing.
  std::string again = ini_set(ini_set(written, "general", "curfile", curfile), "general", "zoom", zoom);
  FUZZ_CHECK(again == written);
  return 0;
}
