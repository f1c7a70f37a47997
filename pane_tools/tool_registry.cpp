/*
 * Expands tool_list.h three times, to declare, call and count the makers, so numbering follows one
 * list. make_tools() builds a fresh set on each call; the lookups share one set built on first
 * use.
 */
#include "pane_tools/tool_registry.h"

#define ZELM_TOOL(name) std::unique_ptr<PaneTool> make_##name##_tool();
#include "pane_tools/tool_list.h"
#undef ZELM_TOOL

std::vector<std::unique_ptr<PaneTool>> make_tools() {
  std::vector<std::unique_ptr<PaneTool>> tools;
#define ZELM_TOOL(name) tools.push_back(make_##name##_tool());
#include "pane_tools/tool_list.h"
#undef ZELM_TOOL
  return tools;
}

namespace {
// Checked when the list grows: an eleventh tool's command would be the
// first mirror's.
constexpr int listed_tools = 0
#define ZELM_TOOL(name) +1
#include "pane_tools/tool_list.h"
#undef ZELM_TOOL
    ;
// The seven entries expand to 0 +1 +1... = 7; an eleventh stops the build.
static_assert(listed_tools <= max_tools, "the Tools menu has commands for max_tools tools");

const std::vector<std::unique_ptr<PaneTool>>& shared_tools() {
  static const std::vector<std::unique_ptr<PaneTool>> tools = make_tools();
  return tools;
}
}  // namespace

int tool_count() { return static_cast<int>(shared_tools().size()); }

// A -1 from tool_index() becomes a huge size_t, so at() throws std::out_of_range.
const PaneTool& tool_info(int index) { return *shared_tools().at(static_cast<std::size_t>(index)); }

int tool_index(const QString& name) {
  for (int i = 0; i < tool_count(); ++i)
    if (tool_info(i).name() == name) return i;
  return -1;
}
