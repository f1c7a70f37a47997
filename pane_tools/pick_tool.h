#pragma once
// Takes the brick of a cell onto the pressed button (and its palette, for
// a colourable brick): the Pick tool, and Alt+click with every tool.
#include "pane_tools/pane_tool.h"

void pick_brick(ToolContext& ctx, const CellEvent& event);
