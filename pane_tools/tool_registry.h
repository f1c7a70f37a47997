#pragma once
// The board pane's tools, registered once (pane_tools/tool_list.h): the
// Tools menu's rows, the status bar's names, the pointers and the keys all
// come from here.
#include <memory>
#include <vector>

#include "pane_tools/pane_tool.h"

// How many tools there are, and the Tools menu's commands for them: tool
// i's is IDM_TOOL_BRUSH + i, so at most this many fit before the mirrors'.
int tool_count();
inline constexpr int max_tools = 10;
// Tool i as it presents itself (shared; never pressed).
const PaneTool& tool_info(int index);
// The place of the tool called `name` ("Line"); -1 when none is.
int tool_index(const QString& name);
// A fresh set of tools, in menu order, for one board pane's use.
std::vector<std::unique_ptr<PaneTool>> make_tools();
