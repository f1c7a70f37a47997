#pragma once
// Backups on save, and File > Restore Backup...
#include <string>

inline constexpr const char* msg_no_backup_kept = "No backup was kept.";

// Before a save replaces `path`: keeps the file's version among its
// backups. The save goes on whatever happens here; when no backup could be
// kept the status bar says so.
void keep_backup_before_replacing(const std::string& path);

// Lists the backups of the document's file and opens the chosen one as that
// file's document with unsaved changes, after the save prompt.
void restore_backup();
