#pragma once
// The window title of a document: the program's name, then the file's name,
// then the unsaved-changes mark.
#include <string>

inline constexpr const char* program_name = "Zelm-Ed";
inline constexpr const char* title_separator = "  -  ";
inline constexpr const char* modified_mark = " *";

// "Zelm-Ed", "Zelm-Ed  -  castle.zbd", "Zelm-Ed  -  castle.zbd *";
// `file_name` is the name shown (empty: no file).
inline std::string document_title(const std::string& file_name, bool modified) {
  std::string t = program_name;
  if (!file_name.empty()) t += title_separator + file_name;
  if (modified) t += modified_mark;
  return t;
}
