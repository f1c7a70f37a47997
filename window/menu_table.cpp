#include "window/menu_table.h"

#include <Qt>
#include <deque>
#include <string>
#include <utility>

#include "pane_tools/tool_registry.h"
#include "window/commands.h"

// The tools' commands end before the mirrors' begin.
static_assert(IDM_TOOL_BRUSH + max_tools <= IDM_MIRROR_OFF);

namespace {

MenuItem item(int id, const char* text, const char* keys = "") { return {id, text, keys, false}; }
MenuItem separator() { return {0, nullptr, "", false}; }
MenuItem zoom_level(int k, const char* text) { return {IDM_ZOOM_100 + k, text, "", true}; }
// An original item: the label after the tab names its keys, which the
// window's key handler takes with any modifier.
MenuItem keyed(int id, const char* text, std::vector<int> keys) {
  MenuItem m = item(id, text);
  m.table_keys = std::move(keys);
  return m;
}
// Cut, Copy and Paste: their text says whether they take cells, the board
// or several boards.
MenuItem board_or_cells(int id, const char* board_text, const char* cells_text, const char* boards_text,
                        const char* keys) {
  MenuItem m = item(id, board_text, keys);
  m.cells_text = cells_text;
  m.boards_text = boards_text;
  return m;
}

// The tools' items, in the order the tools are registered, each with the
// text and key the tool gives; the texts last as long as the table.
std::vector<MenuItem> tool_items() {
  static std::deque<std::string> texts;
  std::vector<MenuItem> items;
  for (int i = 0; i < tool_count(); ++i) {
    const PaneTool& tool = tool_info(i);
    const char* text = texts.emplace_back(tool.menu_text().toStdString()).c_str();
    const char* keys = texts.emplace_back(tool.key().toStdString()).c_str();
    items.push_back({IDM_TOOL_BRUSH + i, text, keys, true});
  }
  return items;
}

std::vector<MenuItem> operator+(std::vector<MenuItem> a, const std::vector<MenuItem>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
MenuItem mirror(int id, const char* text, const char* keys = "") { return {id, text, keys, true, "&Mirror"}; }

}  // namespace

const std::vector<Menu>& menu_table() {
  // The original items keep their texts, the label of their key after a
  // tab; the added items' keys are their actions' shortcuts, which Qt shows.
  static const std::vector<Menu> table = {
      {"&File",
       {item(IDM_NEW, "&New", "Ctrl+N"), item(IDM_OPEN, "&Open...", "Ctrl+O"), item(IDM_REOPEN, "&Reopen"),
        item(IDM_SAVE, "&Save", "Ctrl+S"), item(IDM_SAVEAS, "Save &As...", "Ctrl+Shift+S"),
        // Added after Save As.
        item(IDM_RESTORE_BACKUP, "Restore &Backup..."), item(IDM_IMPORT_BOARDS, "&Import Boards..."),
        // Added after Import Boards.
        {IDM_COMPARE_WITH, "Compare &With...", "", false, nullptr, nullptr, nullptr, "End &Comparison"},
        item(IDM_EXPORT, "&Export...", "Ctrl+E"), separator(), item(IDM_EXIT, "E&xit", "Ctrl+Q")}},
      // Added between File and Board.
      {"&Edit",
       {item(IDM_UNDO, "&Undo", "Ctrl+Z"), item(IDM_REDO, "&Redo", "Ctrl+Y; Ctrl+Shift+Z"), separator(),
        board_or_cells(IDM_CUT, "Cu&t Board", "Cu&t Cells", "Cu&t Boards", "Ctrl+X"),
        board_or_cells(IDM_COPY, "&Copy Board", "&Copy Cells", "&Copy Boards", "Ctrl+C"),
        board_or_cells(IDM_PASTE, "&Paste Board", "&Paste Cells", "&Paste Boards", "Ctrl+V"),
        // Added after Paste.
        separator(), item(IDM_REPLACE_BRICKS, "R&eplace Bricks...", "Ctrl+H")}},
      {"&Board",
       {keyed(IDM_NEXT, "Next \t->", {Qt::Key_Right}), keyed(IDM_PREV, "Prev \t<-", {Qt::Key_Left}), separator(),
        keyed(IDM_INSERT, "Insert \tF1", {Qt::Key_F1}), keyed(IDM_APPEND, "Append \tF2", {Qt::Key_F2}),
        keyed(IDM_DELETE, "Delete \tF3", {Qt::Key_F3}), separator(), keyed(IDM_FLAGS, "Flags... \tF12", {Qt::Key_F12}),
        // Added after the original items.
        separator(), item(IDM_MOVE_EARLIER, "Move &Earlier", "Alt+Left"), item(IDM_MOVE_LATER, "Move &Later", "Alt+Right"),
        item(IDM_GOTO, "&Go To...", "Ctrl+G"), item(IDM_OVERVIEW, "O&verview...", "F4"), item(IDM_DUPLICATE, "D&uplicate", "Ctrl+D"),
        // Whole-board changes: on the selected cells when there are some.
        separator(), item(IDM_FLIP_HORIZONTALLY, "Flip &Horizontally"), item(IDM_FLIP_VERTICALLY, "Flip Ver&tically"),
        item(IDM_SHIFT_UP, "Shift &Up"), item(IDM_SHIFT_DOWN, "Shift &Down"), item(IDM_SHIFT_LEFT, "Shift Le&ft"),
        item(IDM_SHIFT_RIGHT, "Shift &Right")}},
      {"&Zoom",
       // + and - on the keypad or the main keyboard, shifted or not.
       {keyed(IDM_ZOOM_MORE, "More \t+", {Qt::Key_Plus, Qt::Key_Equal}),
        keyed(IDM_ZOOM_LESS, "Less \t-", {Qt::Key_Minus, Qt::Key_Underscore}), separator(), zoom_level(0, "100%"),
        zoom_level(1, "125%"), zoom_level(2, "150%"), zoom_level(3, "175%"), zoom_level(4, "200%"),
        zoom_level(5, "225%"), zoom_level(6, "250%"), zoom_level(7, "275%"), zoom_level(8, "300%")}},
      // Added between Zoom and Help.
      {"&Tools",
       tool_items() + std::vector<MenuItem>{separator(), mirror(IDM_MIRROR_OFF, "&Off"),
                                            mirror(IDM_MIRROR_LEFT_RIGHT, "&Left/Right"),
                                            mirror(IDM_MIRROR_TOP_BOTTOM, "&Top/Bottom"), mirror(IDM_MIRROR_BOTH, "&Both"),
                                            {IDM_MIRROR_NEXT, "&Next", "M", false, "&Mirror"},
                                            item(IDM_MAKE_SYMMETRIC, "Make S&ymmetric")}},
      {"&Help", {item(IDM_ABOUT, "&About...")}},
      // The first and the last board, and a comparison's steps: keys
      // without an item.
      {nullptr,
       {item(IDM_FIRST, "First Board", "Home"), item(IDM_LAST, "Last Board", "End"),
        item(IDM_NEXT_CHANGE, "Next Change", "F8"), item(IDM_PREVIOUS_CHANGE, "Previous Change", "Shift+F8"),
        item(IDM_OTHER_VERSION, "Other Version", "F9")}},
  };
  return table;
}

const MenuItem* menu_item(int id) {
  for (const Menu& menu : menu_table())
    for (const MenuItem& row : menu.items)
      if (row.id && row.id == id) return &row;
  return nullptr;
}

std::optional<int> table_key_command(int key) {
  for (const Menu& menu : menu_table())
    for (const MenuItem& row : menu.items)
      for (int k : row.table_keys)
        if (k == key) return row.id;
  return std::nullopt;
}
