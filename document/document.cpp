/*
 * Keeps the file path, the modified flag and the window title in step.
 */
#include "document/document.h"

#include "platform/platform.h"

int modified = 0;
std::string current_file;

namespace {
// Must equal the length of modified_mark, since clear_modified() cuts that many characters off the
// title without looking at them.
constexpr std::size_t mark_length = 2;
}

void mark_modified() {
  if (modified) return;
  platform::set_title(platform::title() + modified_mark);
  modified = 1;
}

void clear_modified() {
  if (!modified) return;
  std::string t = platform::title();
  t.resize(t.size() >= mark_length ? t.size() - mark_length : 0);
  platform::set_title(t);
  modified = 0;
}

void set_document(const std::string& path) {
  std::string t = program_name;
  clear_modified();
  if (!path.empty()) {
    t += title_separator;
    t += platform::display_name(path);
    // Callers may pass current_file itself, which needs no copy.
    if (&path != &current_file) current_file = path;
  } else {
    current_file.clear();
  }
  platform::set_title(t);
}

void reset_document() {
  modified = 0;
  current_file.clear();
}
