#pragma once
// The commands that act on the document as a whole, and the save prompt.
#include <optional>
#include <string>
#include <string_view>

#include "files/board_blocks.h"
#include "platform/platform.h"

class Document;
struct Environment;

// A save whose file could not be written whole; the old file stays as it was.
inline constexpr const char* msg_write_failed = "Couldn't write the file, chief.";
// Why a file could not be opened for writing, told under msg_write_failed.
inline constexpr const char* reason_is_folder = "That's a folder, not a file.";
inline constexpr const char* reason_not_regular = "That's not a regular file.";
inline constexpr const char* reason_no_folder = "Its folder doesn't exist.";
inline constexpr const char* reason_folder_read_only = "Its folder can't be written.";
inline constexpr const char* reason_file_read_only = "The file can't be written.";
// Windows: the file has the read-only attribute.
inline constexpr const char* reason_read_only = "It is read-only.";
// Windows: another program holds the file open without sharing it, or has
// locked part of it.
inline constexpr const char* reason_in_use = "It is in use by another program.";
inline constexpr const char* reason_disk_full = "The disk is full.";
// An imported .pdb that is not the game's board database, told with the
// path and the reason.
inline constexpr const char* msg_not_board_database = "That's not a board database, chief.";
// A set whose board count does not fit the file's count field.
inline constexpr const char* msg_too_many_boards = "That's too many boards for one file, chief.";

// The message for a file that cannot be opened for writing: msg_write_failed,
// then the path and the reason.
std::string write_failed_message(const std::string& path, const std::string& reason);

// The commands that choose a file start the chooser at the document's file,
// else in the environment's program_dir; a save keeps the version it
// replaces among the environment's backups.

// The save prompt when there are unsaved changes. Yes runs the save; when
// that save does not complete the answer counts as Cancel, so that nothing is
// dropped: the user has either cancelled the chooser or been told why the
// file could not be written.
platform::Answer ask_save(Document& doc, const Environment& env);

void new_board_set(Document& doc);  // after ask_save: one blank board, no file
// Open, Reopen and the start-up reopen read regular files only: a folder,
// pipe, socket or device counts as a file that cannot be opened. A file that
// cannot be read never leaves the editor without a board.
// A .pdb (the board record of the game's database) or a .bin opens as a new
// document with unsaved changes and no file; one that is damaged or not a
// board set is named in a message with the reason, and nothing changes.
void open_board_set(Document& doc, const Environment& env);  // after ask_save
// Open without the chooser, for a file named on the command line or dropped
// on the window (after ask_save): a file that cannot be opened changes
// nothing, a file the reader rejects is not adopted.
void open_board_set_file(Document& doc, const std::string& path);
void reopen_board_set(Document& doc, const Environment& env);
// Reads board set file bytes into the document as Open does, leaving the
// file's name to the caller: true with the boards read; a count that cannot
// be read changes nothing; a cut file is said and leaves one blank board and
// no file; boards that cannot be had are said and leave none and no file.
bool load_board_set(Document& doc, std::string_view bytes);
// A document that a rejected file or a lack of memory left without a board
// goes on with one blank board and no file (the message when even that
// board cannot be made).
void keep_a_board(Document& doc);
// Save, Save As and Export replace the file whole through a temporary file
// beside it; where none can be made there, an existing file is written in
// place (the old bytes put back if that fails). Through a symbolic link the
// file it names is written and the link stays; a file with several names
// (hard links) is written in place. A file that cannot be opened for
// writing or written whole (a full disk) is named in a message, with the
// reason; Save then asks for another file.
// Save asks before writing over a file that another program changed since
// it was loaded or saved (shell/file_watch.h); No cancels the save.
// File > Import Boards: the chooser for the file whose boards come in
// (board set files, exports, the game's database, any file), titled
// "Import Boards" (or `title`: Compare With... asks for a file the same
// way); nullopt when cancelled.
std::optional<platform::FileChoice> choose_import_file(const Document& doc, const Environment& env,
                                                       const char* title = nullptr);
// The boards of the file at `path`, read by the one reader: a .pdb as the
// game's database, any other as a board set file, whatever its name. A file
// that cannot be had is named in a message with why, in Open's words for an
// import (a file that cannot be opened too: the user asked for its boards),
// and gives nullopt; boards that cannot be had give msg_board_alloc.
std::optional<BoardBlocks> read_boards_to_import(const std::string& path);
bool save_board_set(Document& doc, const Environment& env);     // true when the file was written whole
bool save_board_set_as(Document& doc, const Environment& env);  // true when the file was written whole
void export_board_set(const Document& doc, const Environment& env);
