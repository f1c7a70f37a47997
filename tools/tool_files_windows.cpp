// zelm-tool's files on Windows. Paths arrive as UTF-8 and go to the wide
// calls, so every name the file system holds works; a path near or over the
// old limit of 259 characters goes in its \\?\ form, which every Windows
// takes at any length, with or without the manifest's long path awareness.
// Every byte is read and written as it is (there is no text mode at this
// level). The new file is a named file beside the target, flushed to the
// disk and then moved over the target with MoveFileExW (replace,
// write-through); Ctrl+C, Ctrl+Break and closing the console remove it first.
#include "tools/tool_files.h"

#include "tools/windows_text.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <string>

namespace tool_files {

namespace {

// The reason for a failed call, worded as on POSIX systems where the cause is
// the same, else the system's own text.
std::string describe(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return "No such file or directory";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "The file is in use by another program";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_DIRECTORY:
      return "Is a directory";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n ? utf8(std::wstring_view(text, n)) : "error " + std::to_string(err);
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
    out.pop_back();
  return out;
}

std::string reason(const char* what, DWORD err) { return std::string(what) + ": " + describe(err); }

constexpr const char* read_only_reason = "cannot replace it: The file is read-only";

// The name the wide calls get for `path`: as it is while it is short, else
// made absolute and given the \\?\ form (\\?\UNC\ for a share). Room is
// kept for the temporary file's suffix.
std::wstring file_name(const std::string& path) {
  const std::wstring extended = LR"(\\?\)", device = LR"(\\.\)", share = LR"(\\)";
  constexpr std::size_t room = 40;
  const auto as_it_is = [&](const std::wstring& name) {
    return name.size() + room < MAX_PATH || name.rfind(extended, 0) == 0 || name.rfind(device, 0) == 0;
  };
  std::wstring name = wide(path);
  if (as_it_is(name)) return name;
  const DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (n == 0) return name;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return name;
  full.resize(got);
  if (as_it_is(full)) return full;
  if (full.rfind(share, 0) == 0) return extended + L"UNC\\" + full.substr(2);
  return extended + full;
}

// The temporary file that the console handler removes, if any; the lock keeps
// the handler out while a file is created, put in place or dropped.
std::mutex temp_lock;
std::wstring named_temp;

BOOL WINAPI remove_temp_on_break(DWORD) {
  std::lock_guard<std::mutex> held(temp_lock);
  // The file is open with FILE_SHARE_DELETE: it goes when the process ends.
  if (!named_temp.empty()) DeleteFileW(named_temp.c_str());
  return FALSE;  // the default handler then ends the process
}

// A name beside `target` that is not taken yet.
std::wstring temp_name(const std::wstring& target, unsigned attempt) {
  const std::uint64_t tick = GetTickCount64();
  wchar_t suffix[48];
  std::swprintf(suffix, 48, L".%lx%llx%x.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned long long>(tick & 0xFFFFFF), attempt);
  return target + suffix;
}

}  // namespace

void prepare() { SetConsoleCtrlHandler(remove_temp_on_break, TRUE); }

// ---- InputFile

struct InputFile::State {
  HANDLE file = INVALID_HANDLE_VALUE;
};

InputFile::InputFile() : state_(std::make_unique<State>()) {}
InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path, std::string& error) {
  close();
  const std::wstring name = file_name(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = reason("cannot read", ERROR_DIRECTORY);
    return false;
  }
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = reason("cannot open", GetLastError());
    return false;
  }
  state_->file = file;
  return true;
}

std::ptrdiff_t InputFile::read(char* data, std::size_t size, std::string& error) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(state_->file, data, want, &got, nullptr)) {
    const DWORD err = GetLastError();
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;  // the writer of a pipe is done
    error = reason("cannot read", err);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

void InputFile::close() {
  if (state_->file != INVALID_HANDLE_VALUE) CloseHandle(state_->file);
  state_->file = INVALID_HANDLE_VALUE;
}

// ---- OutputFile

struct OutputFile::State {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring path;
  std::wstring temp;
};

OutputFile::OutputFile() : state_(std::make_unique<State>()) {}
OutputFile::~OutputFile() { discard(); }

bool OutputFile::create(const std::string& path, std::string& error) {
  discard();
  State& s = *state_;
  s.path = file_name(path);
  const DWORD attributes = GetFileAttributesW(s.path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = reason("cannot replace it", ERROR_DIRECTORY);
    return false;
  }
  // Windows does not replace a file with the read-only attribute: told
  // before anything is written.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    error = read_only_reason;
    return false;
  }
  std::lock_guard<std::mutex> held(temp_lock);
  DWORD err = 0;
  for (unsigned attempt = 0; attempt <= 100; ++attempt) {
    s.temp = temp_name(s.path, attempt);
    s.file = CreateFileW(s.temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (s.file != INVALID_HANDLE_VALUE) break;
    err = GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (s.file == INVALID_HANDLE_VALUE) {
    s.temp.clear();
    error = reason("cannot create a file beside it", err);
    return false;
  }
  named_temp = s.temp;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size, std::string& error) {
  if (state_->file == INVALID_HANDLE_VALUE) {
    error = reason("cannot write", ERROR_INVALID_HANDLE);
    return false;
  }
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(state_->file, data, chunk, &written, nullptr)) {
      error = reason("cannot write", GetLastError());
      discard();
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  State& s = *state_;
  if (s.file == INVALID_HANDLE_VALUE) {
    error = reason("cannot write", ERROR_INVALID_HANDLE);
    return false;
  }
  if (!FlushFileBuffers(s.file)) {
    error = reason("cannot flush to disk", GetLastError());
    discard();
    return false;
  }
  std::lock_guard<std::mutex> held(temp_lock);
  const char* failed = nullptr;
  DWORD err = 0;
  if (!CloseHandle(s.file)) {
    failed = "cannot write";
    err = GetLastError();
  }
  s.file = INVALID_HANDLE_VALUE;
  if (!failed && !MoveFileExW(s.temp.c_str(), s.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failed = "cannot replace it";
    err = GetLastError();
  }
  // A refused replace is told in the user's terms where the file shows why:
  // its read-only attribute, or another program holding it open without
  // sharing it (which some systems report as a denied access).
  bool read_only = false;
  if (failed && err == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(s.path.c_str());
    read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    const HANDLE probe = CreateFileW(s.path.c_str(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE)
      CloseHandle(probe);
    else if (GetLastError() == ERROR_SHARING_VIOLATION)
      err = ERROR_SHARING_VIOLATION;
  }
  if (failed) DeleteFileW(s.temp.c_str());
  named_temp.clear();
  s.temp.clear();
  if (failed) {
    error = read_only ? read_only_reason : reason(failed, err);
    return false;
  }
  return true;
}

void OutputFile::discard() {
  State& s = *state_;
  std::lock_guard<std::mutex> held(temp_lock);
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
  if (!s.temp.empty()) {
    DeleteFileW(s.temp.c_str());
    named_temp.clear();
    s.temp.clear();
  }
}

}  // namespace tool_files
