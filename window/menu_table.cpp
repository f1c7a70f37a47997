#include "window/menu_table.h"

#include <deque>
#include <string>

#include "pane_tools/tool_registry.h"
#include "window/commands.h"

namespace {

MenuItem item(int id, const char* text, const char* keys = "") { return {id, text, keys, false}; }
MenuItem separator() { return {0, nullptr, "", false}; }
MenuItem zoom_level(int k, const char* text) { return {IDM_ZOOM_100 + k, text, "", true}; }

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
MenuItem mirror(int id, const char* text) { return {id, text, "", true, "&Mirror"}; }

}  // namespace

const std::vector<Menu>& menu_table() {
  // The original items keep their texts; their keys (the arrows, F1 and the
  // others written after a tab) go through the window's key handler, which
  // takes them with any modifier. The standard keys of the File items and
  // the added items' keys are beside them here or in the added key table.
  static const std::vector<Menu> table = {
      {"&File",
       {item(IDM_NEW, "&New", "Ctrl+N"), item(IDM_OPEN, "&Open...", "Ctrl+O"), item(IDM_REOPEN, "&Reopen"),
        item(IDM_SAVE, "&Save", "Ctrl+S"), item(IDM_SAVEAS, "Save &As...", "Ctrl+Shift+S"),
        // Added after Save As.
        item(IDM_RESTORE_BACKUP, "Restore &Backup..."),
        item(IDM_EXPORT, "&Export...", "Ctrl+E"), separator(), item(IDM_EXIT, "E&xit", "Ctrl+Q")}},
      // Added between File and Board.
      {"&Edit",
       {item(IDM_UNDO, "&Undo \tCtrl+Z"), item(IDM_REDO, "&Redo \tCtrl+Y"), separator(),
        item(IDM_CUT, "Cu&t Board \tCtrl+X"), item(IDM_COPY, "&Copy Board \tCtrl+C"),
        item(IDM_PASTE, "&Paste Board \tCtrl+V"),
        // Added after Paste; with cells selected, Cut, Copy and Paste say
        // "Cells" (MainWindow::update_edit_texts).
        separator(), item(IDM_REPLACE_BRICKS, "R&eplace Bricks...", "Ctrl+H")}},
      {"&Board",
       {item(IDM_NEXT, "Next \t->"), item(IDM_PREV, "Prev \t<-"), separator(), item(IDM_INSERT, "Insert \tF1"),
        item(IDM_APPEND, "Append \tF2"), item(IDM_DELETE, "Delete \tF3"), separator(),
        item(IDM_FLAGS, "Flags... \tF12"),
        // Added after the original items.
        separator(), item(IDM_MOVE_EARLIER, "Move &Earlier \tAlt+<-"), item(IDM_MOVE_LATER, "Move &Later \tAlt+->"),
        item(IDM_GOTO, "&Go To... \tCtrl+G"), item(IDM_OVERVIEW, "O&verview... \tF4"),
        // Whole-board changes: on the selected cells when there are some.
        separator(), item(IDM_FLIP_HORIZONTALLY, "Flip &Horizontally"), item(IDM_FLIP_VERTICALLY, "Flip Ver&tically"),
        item(IDM_SHIFT_UP, "Shift &Up"), item(IDM_SHIFT_DOWN, "Shift &Down"), item(IDM_SHIFT_LEFT, "Shift Le&ft"),
        item(IDM_SHIFT_RIGHT, "Shift &Right")}},
      {"&Zoom",
       {item(IDM_ZOOM_MORE, "More \t+"), item(IDM_ZOOM_LESS, "Less \t-"), separator(), zoom_level(0, "100%"),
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
  };
  return table;
}
