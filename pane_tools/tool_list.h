// The board pane's tools, one line each, in the order of the Tools menu:
// the place in this list is the tool's number in zelm-ed.ini and its
// command (IDM_TOOL_BRUSH + place). Each names the file NAME_tool.cpp whose
// make_NAME_tool() gives the tool. Included by tool_registry.cpp only.
ZELM_TOOL(brush)
ZELM_TOOL(line)
ZELM_TOOL(rectangle)
ZELM_TOOL(filled_rectangle)
ZELM_TOOL(fill)
ZELM_TOOL(select)
ZELM_TOOL(pick)
