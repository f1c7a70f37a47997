// Files on Windows. Paths arrive as UTF-8 and go to the wide calls, so every
// name the file system holds works; a path near or over the old limit of 259
// characters goes in its \\?\ form, which every Windows takes at any length,
// with or without the manifest's long path awareness. Every byte is read and
// written as it is (there is no text mode at this level). The new file is a
// named file beside the target, flushed to the disk and then moved over the
// target with MoveFileExW (replace, write-through); Ctrl+C, Ctrl+Break and
// closing the console remove it first.
#include "files/safe_file.h"

#include "files/windows_text.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>

namespace safe_file {

namespace {

using windows_text::utf8;
using windows_text::wide;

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
    case ERROR_CANT_RESOLVE_FILENAME:
      return "Too many levels of symbolic links";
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

// The file that the symbolic link `name` (or a chain of them) names at last,
// in the \\?\ form, as the system itself follows it; `name` itself when it is
// no link. 0, or why it cannot be followed: a link to nothing is refused
// here, since the name it holds cannot be read without the link's raw data.
DWORD follow_links(const std::wstring& name, std::wstring& target, bool& followed) {
  target = name;
  followed = false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  const HANDLE link = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD n = GetFinalPathNameByHandleW(link, nullptr, 0, flags);
  std::wstring full(n, L'\0');
  const DWORD got = n ? GetFinalPathNameByHandleW(link, full.data(), n, flags) : 0;
  CloseHandle(link);
  if (got == 0 || got >= n) return 0;
  full.resize(got);
  // The system answers in the \\?\ form; a short name goes back to its
  // usual form, which every caller (and the user's messages) takes.
  const std::wstring extended = LR"(\\?\)", unc = LR"(\\?\UNC\)";
  if (full.size() + 40 < MAX_PATH) {
    if (full.rfind(unc, 0) == 0)
      full = L"\\\\" + full.substr(unc.size());
    else if (full.rfind(extended, 0) == 0)
      full = full.substr(extended.size());
  }
  target = full;
  followed = true;
  return 0;
}

// The temporary file that the console handler removes, if any; the lock keeps
// the handler out while a file is created, put in place or dropped. A
// console handler sees only what lives outside every object.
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

bool seek(HANDLE file, std::uint64_t at) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(at);
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

bool set_size(HANDLE file, std::uint64_t size) { return seek(file, size) && SetEndOfFile(file); }

bool write_all(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool read_all(HANDLE file, char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, data, chunk, &got, nullptr)) return false;
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    data += got;
    size -= got;
  }
  return true;
}

std::uint64_t file_size(HANDLE file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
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
  HANDLE file = INVALID_HANDLE_VALUE;  // the new file, or the target itself when in place
  std::string path;                    // as given
  std::wstring target;                 // its links followed
  bool followed = false;               // `target` came from a link
  std::wstring temp;
  bool exists = false;  // the target is an existing file
  bool in_place = false;
  std::string pending;  // in place: the new bytes, written at commit
  Failure failure;

  bool fail(std::string& error, const char* step, DWORD err, Failure::Kind kind = Failure::Kind::System) {
    failure = {kind, step, describe(err)};
    error = failure.text();
    return false;
  }

  bool fail_read_only(std::string& error) {
    failure = {Failure::Kind::ReadOnlyAttribute, "cannot replace it", "The file is read-only"};
    error = failure.text();
    return false;
  }

  // Opens the existing target to be written in place at commit.
  bool open_in_place(std::string& error) {
    const HANDLE f = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return fail(error, "cannot open it", GetLastError());
    file = f;
    in_place = true;
    return true;
  }

  // Writes `pending` over the target; its old bytes are put back when that
  // fails.
  bool commit_in_place(std::string& error) {
    const std::uint64_t old_size = file_size(file);
    std::string covered(static_cast<std::size_t>(std::min<std::uint64_t>(old_size, pending.size())), '\0');
    if (!seek(file, 0) || !read_all(file, covered.data(), covered.size())) return fail(error, "cannot read it", GetLastError());
    if (seek(file, 0) && write_all(file, pending.data(), pending.size()) &&
        (old_size <= pending.size() || set_size(file, pending.size())) && FlushFileBuffers(file)) {
      const bool closed = CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
      return closed || fail(error, "cannot write", GetLastError());
    }
    const DWORD err = GetLastError();
    if (seek(file, 0)) write_all(file, covered.data(), covered.size());
    if (set_size(file, old_size)) FlushFileBuffers(file);
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return fail(error, "cannot write", err);
  }

  // The bytes of the closed temporary file, to be written in place.
  bool read_temp(std::string& bytes) {
    const HANDLE f = CreateFileW(temp.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool read = false;
    try {
      bytes.resize(static_cast<std::size_t>(file_size(f)));
      read = read_all(f, bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
    }
    CloseHandle(f);
    return read;
  }
};

OutputFile::OutputFile() : state_(std::make_unique<State>()) {}
OutputFile::~OutputFile() { discard(); }

const Failure& OutputFile::failure() const { return state_->failure; }
std::string OutputFile::target() const { return state_->followed ? utf8(state_->target) : state_->path; }

bool OutputFile::create(const std::string& path, std::string& error) {
  discard();
  State& s = *state_;
  s = State{};
  s.path = path;
  if (const DWORD err = follow_links(file_name(path), s.target, s.followed))
    return s.fail(error, "cannot follow the link", err);
  const DWORD attributes = GetFileAttributesW(s.target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      return s.fail(error, "cannot replace it", ERROR_DIRECTORY, Failure::Kind::Folder);
    // Windows does not replace a file with the read-only attribute, nor
    // write it in place (Wine lets its owner write it): told before
    // anything is written.
    if (attributes & FILE_ATTRIBUTE_READONLY) return s.fail_read_only(error);
    s.exists = true;
    // Every name of a hard-linked file sees the new bytes.
    const HANDLE f = CreateFileW(s.target.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool linked = f != INVALID_HANDLE_VALUE && GetFileInformationByHandle(f, &info) && info.nNumberOfLinks > 1;
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (linked) return s.open_in_place(error);
  }
  std::lock_guard<std::mutex> held(temp_lock);
  DWORD err = 0;
  for (unsigned attempt = 0; attempt <= 100; ++attempt) {
    s.temp = temp_name(s.target, attempt);
    s.file = CreateFileW(s.temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (s.file != INVALID_HANDLE_VALUE) break;
    err = GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (s.file != INVALID_HANDLE_VALUE) {
    named_temp = s.temp;
    return true;
  }
  s.temp.clear();
  // No file can be made beside it: an existing file is written in place.
  std::string ignored;
  if (s.exists && s.open_in_place(ignored)) return true;
  return s.fail(error, "cannot create a file beside it", err);
}

bool OutputFile::write(const char* data, std::size_t size, std::string& error) {
  State& s = *state_;
  if (s.file == INVALID_HANDLE_VALUE) return s.fail(error, "cannot write", ERROR_INVALID_HANDLE);
  if (s.in_place) {
    try {
      s.pending.append(data, size);
      return true;
    } catch (const std::bad_alloc&) {
      discard();
      return s.fail(error, "cannot write", ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  if (write_all(s.file, data, size)) return true;
  const DWORD err = GetLastError();
  discard();
  return s.fail(error, "cannot write", err);
}

bool OutputFile::commit(std::string& error) {
  State& s = *state_;
  if (s.file == INVALID_HANDLE_VALUE) return s.fail(error, "cannot write", ERROR_INVALID_HANDLE);
  if (s.in_place) {
    const bool done = s.commit_in_place(error);
    discard();
    return done;
  }
  if (!FlushFileBuffers(s.file)) {
    const DWORD err = GetLastError();
    discard();
    return s.fail(error, "cannot flush to disk", err);
  }
  std::unique_lock<std::mutex> held(temp_lock);
  const char* failed = nullptr;
  DWORD err = 0;
  if (!CloseHandle(s.file)) {
    failed = "cannot write";
    err = GetLastError();
  }
  s.file = INVALID_HANDLE_VALUE;
  if (!failed && !MoveFileExW(s.temp.c_str(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failed = "cannot replace it";
    err = GetLastError();
  }
  if (!failed) {
    named_temp.clear();
    s.temp.clear();
    return true;
  }
  // The new file may not take the place of the old one (another program
  // holds it open without sharing its deletion): an existing file the
  // user can write then gets the new bytes in place.
  std::string bytes;
  const DWORD attributes = GetFileAttributesW(s.target.c_str());
  const bool again = s.exists && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                     !(attributes & FILE_ATTRIBUTE_READONLY) && s.read_temp(bytes);
  DeleteFileW(s.temp.c_str());
  named_temp.clear();
  s.temp.clear();
  held.unlock();
  std::string ignored;
  if (again && s.open_in_place(ignored)) {
    s.pending = std::move(bytes);
    const bool done = s.commit_in_place(error);
    discard();
    return done;
  }
  // A refused replace is told in the user's terms where the file shows why:
  // its read-only attribute, or another program holding it open without
  // sharing it (which some systems report as a denied access).
  if (err == ERROR_ACCESS_DENIED) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return s.fail_read_only(error);
    const HANDLE probe = CreateFileW(s.target.c_str(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE)
      CloseHandle(probe);
    else if (GetLastError() == ERROR_SHARING_VIOLATION)
      err = ERROR_SHARING_VIOLATION;
  }
  return s.fail(error, failed, err);
}

void OutputFile::discard() {
  State& s = *state_;
  std::lock_guard<std::mutex> held(temp_lock);
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
  s.in_place = false;
  std::string().swap(s.pending);
  if (!s.temp.empty()) {
    DeleteFileW(s.temp.c_str());
    named_temp.clear();
    s.temp.clear();
  }
}

}  // namespace safe_file
