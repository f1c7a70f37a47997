#pragma once
// Why a file could not be written, in the user's terms: the reason told under
// "Couldn't write the file, chief." and the file's name.
#include <QString>
#include <string>

// The reason `path` could not be written with `size` bytes; `fallback` (the
// system's own words) when no reason of ours fits. Asked after the failure:
// it looks at the file, its folder and the disk as they are now.
std::string write_failure_reason(const QString& path, qint64 size, const QString& fallback);

