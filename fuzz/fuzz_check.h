#pragma once
// Checks for the fuzz targets: a failed check aborts, which libFuzzer reports
// with the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "platform/scripted_platform.h"

#define FUZZ_CHECK(cond)                                                          \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

// A backend that keeps messages off the terminal; each input starts with an
// empty record so that the record does not grow over millions of runs.
inline platform::ScriptedBackend& quiet_platform() {
  static platform::ScriptedBackend backend;
  static const bool installed = (platform::install(&backend), true);
  (void)installed;
  backend.log.clear();
  backend.errors.clear();
  backend.requests.clear();
  return backend;
}
