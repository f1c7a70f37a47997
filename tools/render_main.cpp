// zelm-tool-render: the render command of zelm-tool as a program of its own,
// started by zelm-tool. Only it loads the Qt libraries, so the other commands
// start as fast as a plain copy.
#include <string>
#include <vector>

#include "tools/render_command.h"
#include "files/safe_file.h"
#include "tools/tool_streams.h"

int main(int argc, char** argv) {
  safe_file::prepare();
  return tool_files::run_guarded([&] { return run_render(std::vector<std::string>(argv + 1, argv + argc)); });
}
