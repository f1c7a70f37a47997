#pragma once
// The commands that act on the document as a whole, and the save prompt.
#include <optional>
#include <string>

#include "platform/platform.h"

// A save whose file could not be written whole; the old file stays as it was.
inline constexpr const char* msg_write_failed = "Couldn't write the file, chief.";
// A set whose board count does not fit the file's count field.
inline constexpr const char* msg_too_many_boards = "That's too many boards for one file, chief.";

// The program's folder with its trailing '/'; empty when it cannot be had.
std::string program_dir();
// Lets tests put the program's folder elsewhere; an empty text stands for a
// folder that cannot be had, nullopt gives the real folder back.
void set_program_dir_for_tests(std::optional<std::string> dir);

// The save prompt when there are unsaved changes. Yes runs the save; when
// that save does not complete (chooser cancelled, write failed, set too
// large) the answer counts as Cancel.
platform::Answer ask_save();

void new_board_set();        // after ask_save: one blank board, no file
void open_board_set();       // after ask_save
// Open without the chooser, for a file named on the command line or dropped
// on the window (after ask_save): a file that cannot be opened changes
// nothing, a file the reader rejects is not adopted.
void open_board_set_file(const std::string& path);
void reopen_board_set();
bool save_board_set();       // true when the file was written whole
bool save_board_set_as();    // true when the file was written whole
void export_board_set();
