/*
 * Reports errors on stderr behind a prefix, counting each, through one shared backend created on
 * first use.
 */
#include "platform/console_platform.h"

#include <cstdio>

namespace platform {

void ConsoleBackend::show_error(const std::string& text) {
  ++messages;
  std::fprintf(stderr, "%s%s\n", prefix.c_str(), text.c_str());
}

ConsoleBackend& console_backend() {
  static ConsoleBackend b;
  return b;
}

}  // namespace platform
