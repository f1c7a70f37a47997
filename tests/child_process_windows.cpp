/*
 * Starts child programs on Windows. Both run_program and PipedChild go through start(), which
 * joins the arguments into one quoted command line and hands over three inheritable standard
 * handles. run_program sends output to files and waits, while PipedChild keeps the process handle
 * and the read end of a pipe. The caller closes its own copies of the handles passed on as soon as
 * start() returns.
 */
#include "child_process.h"

#include "files/windows_text.h"

namespace {

using windows_text::wide;

// The exit code TerminateProcess gives a killed child.
constexpr UINT killed_code = 0xDEAD;

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  // Quotes are put round each argument, so an empty one or one with spaces stays a single
  // argument.
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: one backslash and a quote become three
    // backslashes and a quote, whereas the one in a\b stays single.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Backslashes at the end come before the closing quote, so they are doubled to keep them from
  // escaping it.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::wstring command_line(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  append_quoted(line, wide(program));
  for (const auto& a : args) {
    line += L' ';
    append_quoted(line, wide(a));
  }
  return line;
}

HANDLE inheritable_file(const std::filesystem::path& path, bool write) {
  // TRUE makes the handle inheritable, without which the child could not use it.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool start(const std::string& program, const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err,
           PROCESS_INFORMATION& pi) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring line = command_line(program, args);
  return CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi);
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::vector<EnvironmentEdit>& environment, const std::filesystem::path& out,
                const std::filesystem::path& err) {
  // The child inherits this process's environment: edit it for the start and
  // put it back.
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
  for (const auto& [name, value] : environment) {
    const std::wstring wname = wide(name);
    wchar_t buf[32767];
    const DWORD n = GetEnvironmentVariableW(wname.c_str(), buf, 32767);
    saved.emplace_back(wname, n ? std::optional<std::wstring>(std::wstring(buf, n)) : std::nullopt);
    SetEnvironmentVariableW(wname.c_str(), value ? wide(*value).c_str() : nullptr);
  }
  const HANDLE in = inheritable_file("NUL", false);
  const HANDLE o = inheritable_file(out, true), e = inheritable_file(err, true);
  PROCESS_INFORMATION pi{};
  const bool started = start(program, args, in, o, e, pi);
  CloseHandle(in);
  CloseHandle(o);
  CloseHandle(e);
  // This comes before the check of `started`, so the environment is put back after a failed start
  // too.
  for (const auto& [name, value] : saved) SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
  if (!started) return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// `process` is set from a successful start until wait() closes it, and `killed` records that
// kill() succeeded.
struct PipedChild::Impl {
  HANDLE process = nullptr;
  HANDLE pipe = nullptr;
  bool killed = false;
};

PipedChild::PipedChild(const std::string& program, const std::vector<std::string>& args, bool) : impl_(new Impl) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return;
  // The pipe was made with both ends inheritable, but the child needs only the write end.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const HANDLE in = inheritable_file("NUL", false);
  PROCESS_INFORMATION pi{};
  const bool started = start(program, args, in, write_end, GetStdHandle(STD_ERROR_HANDLE), pi);
  CloseHandle(in);
  // With this copy open, ReadFile would go on waiting after the child had ended instead of
  // reporting the end of the output.
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    return;
  }
  CloseHandle(pi.hThread);
  impl_->process = pi.hProcess;
  impl_->pipe = read_end;
}

PipedChild::~PipedChild() {
  if (impl_->process) {
    TerminateProcess(impl_->process, killed_code);
    wait();
  }
  if (impl_->pipe) CloseHandle(impl_->pipe);
}

bool PipedChild::started() const { return impl_->process != nullptr; }

bool PipedChild::read_some(std::string& out) {
  char buf[512];
  DWORD n = 0;
  // Once the write ends are closed and the pipe is empty, ReadFile fails, which counts as the end
  // of the output.
  if (!impl_->pipe || !ReadFile(impl_->pipe, buf, sizeof buf, &n, nullptr) || n == 0) return false;
  out.append(buf, n);
  return true;
}

void PipedChild::kill() {
  if (impl_->process && TerminateProcess(impl_->process, killed_code)) impl_->killed = true;
}

PipedChild::Exit PipedChild::wait() {
  Exit exit;
  if (!impl_->process) return exit;
  WaitForSingleObject(impl_->process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(impl_->process, &code);
  CloseHandle(impl_->process);
  impl_->process = nullptr;
  // Both are needed: the flag alone does not prove how the child ended, and a child may itself
  // exit with the same number.
  exit.killed = impl_->killed && code == killed_code;
  if (!exit.killed) exit.code = static_cast<int>(code);
  return exit;
}
