// zelm-tool-render: the render command of zelm-tool as a program of its own,
// started by zelm-tool. Only it loads the Qt libraries, so the other commands
// start as fast as a plain copy.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "tools/render_command.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  tool_files::prepare();
  // Memory so short that not even the exception for it can be made ends the
  // same way as the exception would.
  std::set_terminate([] {
    std::fputs("zelm-tool: out of memory\n", stderr);
    std::_Exit(1);
  });
  try {
    return run_render(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fputs("zelm-tool: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelm-tool: %s\n", e.what());
  }
  return 1;
}
