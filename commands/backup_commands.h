#pragma once
// Backups on save, and File > Restore Backup...
#include <string>

class Document;
class QWidget;
struct Environment;

inline constexpr const char* msg_no_backup_kept = "No backup was kept.";

// Before a save of `doc` replaces `path`: keeps the file's version among the
// environment's backups. The save goes on whatever happens here; when no
// backup could be kept the status bar of the document's window says so.
void keep_backup_before_replacing(Document& doc, const std::string& path, const Environment& env);

// Lists the backups of the document's file and opens the chosen one as that
// file's document with unsaved changes, after the save prompt. `owner`
// owns the dialog.
void restore_backup(Document& doc, const Environment& env, QWidget* owner);
