#include "commands/write_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <optional>

#include "commands/document_commands.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

// Whether a file can be made in the folder, found by making one: permission
// bits alone miss read-only file systems, access lists and, on Windows,
// folders such as Program Files.
bool can_make_file_in(const QString& folder) {
  QTemporaryFile probe(folder + "/zelm-ed-XXXXXX.tmp");
  return probe.open();  // removed again when probe goes
}

#ifdef _WIN32
// The form of an absolute path that the wide calls take at any length.
std::wstring extended_path(const QString& path) {
  QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  if (native.startsWith(QLatin1String("\\\\?\\"))) return native.toStdWString();
  if (native.startsWith(QLatin1String("\\\\"))) return (QLatin1String("\\\\?\\UNC\\") + native.mid(2)).toStdWString();
  return (QLatin1String("\\\\?\\") + native).toStdWString();
}

// What Windows itself holds against writing the file: the read-only
// attribute, or another program that has it open without sharing it.
std::optional<std::string> windows_reason(const QString& path) {
  const std::wstring name = extended_path(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  if (attributes & FILE_ATTRIBUTE_READONLY) return reason_read_only;
  // Replacing the file needs write and delete access that every other
  // holder shares.
  const HANDLE probe = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) return reason_in_use;
    return std::nullopt;
  }
  // A range another program has locked also stops the write.
  OVERLAPPED whole{};
  const bool locked = !LockFileEx(probe, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
  if (!locked) UnlockFileEx(probe, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(probe);
  if (locked) return reason_in_use;
  return std::nullopt;
}
#endif

}  // namespace

std::string write_failure_reason(const QString& path, qint64 size, const QString& fallback) {
#ifdef _WIN32
  if (auto reason = windows_reason(path)) return *reason;
#endif
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (info.exists()) {
    if (!info.isWritable()) return reason_file_read_only;
  } else {
    if (!QFileInfo(folder).isDir()) return reason_no_folder;
    if (!QFileInfo(folder).isWritable() || !can_make_file_in(folder)) return reason_folder_read_only;
  }
  // A disk without room for the new bytes (and the old ones beside them,
  // which the temporary file needs) is full for this file.
  const QStorageInfo disk(folder);
  if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < size) return reason_disk_full;
  return fallback.toStdString();
}
