// zelm-tool's render command on POSIX systems: it hands over to the
// zelm-tool-render program, beside zelm-tool in the build folder and in the
// package's own folder once installed, so that only render loads Qt.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/render_command.h"

namespace {

// The folder of the running program, with a trailing slash; empty when the
// system does not say.
std::string own_folder() {
  std::vector<char> path(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  std::string self(path.data(), static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/') + 1);
}

}  // namespace

int run_render(const std::vector<std::string>& args) {
  const std::string folder = own_folder();
  const std::string candidates[] = {folder + "zelm-tool-render", folder + ZELM_RENDER_FROM_BIN};
  std::vector<char*> argv{const_cast<char*>("zelm-tool-render")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int err = ENOENT;
  if (!folder.empty()) {
    for (const std::string& program : candidates) {
      ::execv(program.c_str(), argv.data());
      if (errno != ENOENT) err = errno;
    }
  }
  std::fprintf(stderr, "zelm-tool: render: cannot start zelm-tool-render: %s\n", std::strerror(err));
  return 1;
}
