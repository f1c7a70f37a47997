#include "shell/menu_table.h"

#include "shell/commands.h"

namespace {

MenuItem item(int id, const char* text, const char* keys = "") { return {id, text, keys, false}; }
MenuItem separator() { return {0, nullptr, "", false}; }
MenuItem zoom_level(int k, const char* text) { return {IDM_ZOOM_100 + k, text, "", true}; }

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
        item(IDM_PASTE, "&Paste Board \tCtrl+V")}},
      {"&Board",
       {item(IDM_NEXT, "Next \t->"), item(IDM_PREV, "Prev \t<-"), separator(), item(IDM_INSERT, "Insert \tF1"),
        item(IDM_APPEND, "Append \tF2"), item(IDM_DELETE, "Delete \tF3"), separator(),
        item(IDM_FLAGS, "Flags... \tF12"),
        // Added after the original items.
        separator(), item(IDM_MOVE_EARLIER, "Move &Earlier \tAlt+<-"), item(IDM_MOVE_LATER, "Move &Later \tAlt+->"),
        item(IDM_GOTO, "&Go To... \tCtrl+G"), item(IDM_OVERVIEW, "O&verview... \tF4")}},
      {"&Zoom",
       {item(IDM_ZOOM_MORE, "More \t+"), item(IDM_ZOOM_LESS, "Less \t-"), separator(), zoom_level(0, "100%"),
        zoom_level(1, "125%"), zoom_level(2, "150%"), zoom_level(3, "175%"), zoom_level(4, "200%"),
        zoom_level(5, "225%"), zoom_level(6, "250%"), zoom_level(7, "275%"), zoom_level(8, "300%")}},
      {"&Help", {item(IDM_ABOUT, "&About...")}},
  };
  return table;
}
