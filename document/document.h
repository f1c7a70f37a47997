#pragma once
// The document's file and its unsaved-changes mark, kept in step with the
// main window's title.
#include <string>

inline constexpr const char* program_name = "Zelm-Ed";
inline constexpr const char* title_separator = "  -  ";
inline constexpr const char* modified_mark = " *";

// 1 exactly when the title ends with the mark that mark_modified appended.
extern int modified;
// The full path of the document's file; empty when it has none.
extern std::string current_file;

void mark_modified();
void clear_modified();
// Names the document (an empty path: no file), clears the mark, sets the title.
void set_document(const std::string& path);

// Back to the starting values, for tests.
void reset_document();
