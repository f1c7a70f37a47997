/*
 * Maps a menu command id to a change of the selections or, for Make Symmetric, of the document's
 * current board.
 */
#include "window/tool_commands.h"

#include <QString>

#include "board/board_tools.h"
#include "document/board_document.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_registry.h"
#include "window/commands.h"

ToolCommands::ToolCommands(Document& doc, Selections& selections) : doc_(doc), selections_(selections) {}

bool ToolCommands::run(int id) {
  // The offset from IDM_TOOL_BRUSH is the tool's index, so these ids must stay consecutive and in
  // tool order.
  if (id >= IDM_TOOL_BRUSH && id < IDM_TOOL_BRUSH + tool_count()) {
    selections_.set_tool(id - IDM_TOOL_BRUSH);
    return true;
  }
  // Likewise, the mirror ids must follow the values of Mirror.
  if (id >= IDM_MIRROR_OFF && id < IDM_MIRROR_OFF + mirror_count) {
    selections_.set_mirror(static_cast<Mirror>(id - IDM_MIRROR_OFF));
    return true;
  }
  switch (id) {
    case IDM_MIRROR_NEXT:
      // The remainder wraps the last mirror, mirror_count - 1, round to 0.
      selections_.set_mirror(static_cast<Mirror>((static_cast<int>(selections_.mirror) + 1) % mirror_count));
      return true;
    case IDM_MAKE_SYMMETRIC:
      // Without a mirror chosen, the left half is the one copied.
      if (const Board* board = doc_.current_board())
        doc_.change_board(doc_.board_index(),
                          made_symmetric(*board, selections_.mirror == Mirror::Off ? Mirror::LeftRight : selections_.mirror),
                          QStringLiteral("Make Symmetric"));
      // Also true without a current board, when nothing changes.
      return true;
    default:
      return false;
  }
}
