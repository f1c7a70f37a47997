#pragma once
// The commands that act on the document as a whole, and the save prompt.
#include <string>

#include "platform/platform.h"

// The program's folder with its trailing '/'; empty when it cannot be had.
std::string program_dir();

// The save prompt when there are unsaved changes. Yes runs the save; when
// that save does not complete (chooser cancelled, write failed, set too
// large) the answer counts as Cancel.
platform::Answer ask_save();

void new_board_set();        // after ask_save: one blank board, no file
void open_board_set();       // after ask_save
void reopen_board_set();
bool save_board_set();       // true when the file was written whole
bool save_board_set_as();    // true when the file was written whole
void export_board_set();
