#include "tools/command_line.h"

#include "files/windows_text.h"

#include <shellapi.h>

#include <cstdlib>

namespace {

UINT console_output_cp = 0;
void restore_console() { SetConsoleOutputCP(console_output_cp); }

}  // namespace

std::vector<std::string> utf8_arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) {
    args.push_back(windows_text::utf8(wide[i]));
  }
  if (wide) LocalFree(wide);
  // Messages name files in UTF-8; a console shows them as such while the
  // program runs and gets its own code page back at exit.
  console_output_cp = GetConsoleOutputCP();
  if (console_output_cp != 0 && console_output_cp != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_console);
  return args;
}
