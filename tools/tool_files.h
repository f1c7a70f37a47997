#pragma once
// Whole-file reading and all-or-nothing writing for zelm-tool.
#include <string>

// Reads the whole file at `path` into `bytes`. On failure returns false and
// puts the reason ("cannot open: No such file or directory") into `error`.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to `path` through a temporary file beside it, flushed to the
// disk before it is renamed over `path`, so `path` ends up either whole or as
// it was. On failure the temporary file is removed, `error` says why and the
// result is false.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error);
