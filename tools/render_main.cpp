// zelm-tool-render: the render command of zelm-tool as a program of its own,
// started by zelm-tool. Only it loads the Qt libraries, so the other commands
// start as fast as a plain copy.
#include <string>
#include <vector>

#include "tools/render_command.h"
#include "tools/tool_files.h"
#include "tools/tool_streams.h"

int main(int argc, char** argv) {
  tool_files::prepare();
  return tool_files::run_guarded([&] { return run_render(std::vector<std::string>(argv + 1, argv + argc)); });
}
