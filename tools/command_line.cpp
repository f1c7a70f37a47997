#include "tools/command_line.h"

// The arguments arrive as the bytes of the file names: UTF-8 on the systems
// this file is built for.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
