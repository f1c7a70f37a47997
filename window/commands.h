#pragma once
// Command identifiers; MainWindow::dispatch carries the commands out
// (window/commands.cpp). Their texts and keys are in window/menu_table.cpp.

enum CommandId : int {
  IDM_NEW = 2001,
  IDM_OPEN = 2002,
  IDM_SAVE = 2003,
  IDM_SAVEAS = 2004,
  IDM_EXIT = 2005,
  IDM_REOPEN = 2006,
  IDM_EXPORT = 2007,
  IDM_RESTORE_BACKUP = 2008,  // added after Save As
  IDM_IMPORT_BOARDS = 2009,   // added after Restore Backup
  IDM_COMPARE_WITH = 2010,    // added after Import Boards; End Comparison while comparing
  IDM_NEXT = 2101,
  IDM_PREV = 2102,
  IDM_INSERT = 2103,
  IDM_APPEND = 2104,
  IDM_DELETE = 2105,
  IDM_FLAGS = 2106,
  IDM_ZOOM_100 = 2201,
  IDM_ZOOM_300 = 2209,
  IDM_ZOOM_MORE = 2210,
  IDM_ZOOM_LESS = 2211,
  IDM_ABOUT = 2300,
  // Beyond the original menu: the Edit menu, moving, going to and the overview.
  IDM_MOVE_EARLIER = 2107,
  IDM_MOVE_LATER = 2108,
  IDM_GOTO = 2109,
  IDM_OVERVIEW = 2110,
  IDM_FIRST = 2111,
  IDM_LAST = 2112,
  IDM_DUPLICATE = 2119,  // the chosen boards copied after the last of them
  // A comparison's keys, without items: the next and previous difference,
  // and the other version of the board in the pane.
  IDM_NEXT_CHANGE = 2120,
  IDM_PREVIOUS_CHANGE = 2121,
  IDM_OTHER_VERSION = 2122,
  IDM_UNDO = 2401,
  IDM_REDO = 2402,
  IDM_CUT = 2403,
  IDM_COPY = 2404,
  IDM_PASTE = 2405,
  // The drawing tools: the Tools menu, whole-board changes and Replace Bricks.
  IDM_REPLACE_BRICKS = 2406,
  IDM_FLIP_HORIZONTALLY = 2113,
  IDM_FLIP_VERTICALLY = 2114,
  IDM_SHIFT_UP = 2115,
  IDM_SHIFT_DOWN = 2116,
  IDM_SHIFT_LEFT = 2117,
  IDM_SHIFT_RIGHT = 2118,
  IDM_TOOL_BRUSH = 2501,  // one command per tool, in the order of pane_tools/tool_list.h; room for max_tools
  IDM_TOOL_LINE = 2502,
  IDM_TOOL_RECTANGLE = 2503,
  IDM_TOOL_FILLED_RECTANGLE = 2504,
  IDM_TOOL_FILL = 2505,
  IDM_TOOL_SELECT = 2506,
  IDM_TOOL_PICK = 2507,
  IDM_MIRROR_OFF = 2511,  // one command per Mirror, in the order of the enum
  IDM_MIRROR_LEFT_RIGHT = 2512,
  IDM_MIRROR_TOP_BOTTOM = 2513,
  IDM_MIRROR_BOTH = 2514,
  IDM_MIRROR_NEXT = 2515,
  IDM_MAKE_SYMMETRIC = 2516,
};

// A file holds at most 65535 boards: Paste refuses a board beyond that, and
// Insert and Append, which still make it, say so at once.
inline constexpr const char* msg_board_limit = "A board set file holds at most 65535 boards, chief.";
// A paste whose clipboard owner did not answer in time.
inline constexpr const char* msg_clipboard_no_answer =
    "The program holding the clipboard didn't answer, chief: nothing to paste.";
// A paste of anything but a board or cells says so in the status bar, short
// enough for the bar at 100%: a form that is not whole (a text edited by
// hand with a code missing or not two hex digits), or anything else.
inline constexpr const char* msg_paste_board_damaged = "Copied board is damaged.";
inline constexpr const char* msg_paste_cells_damaged = "Copied cells are damaged.";
inline constexpr const char* msg_paste_boards_damaged = "Copied boards are damaged.";
inline constexpr const char* msg_paste_nothing = "No board or cells to paste.";
// How long a message stays in the status bar.
inline constexpr int status_message_ms = 10000;
