#pragma once
// The menus as one table: each menu's title and its items in order, each
// item a command with its text, its keys and whether it is checked. The
// main window makes one QAction per command from it, and takes every key
// from it: the actions' shortcuts, and the original items' keys, which the
// window's key handler maps to their commands with any modifier held.
#include <optional>
#include <vector>

struct MenuItem {
  int id;            // the command; 0 for a separator
  const char* text;  // the item's text; the original items show their key's label after a tab
  // The action's shortcuts in QKeySequence's portable form, "; " between
  // several; "" none. Qt shows the first beside the text.
  const char* keys;
  bool checkable;
  // The title of the submenu the item goes into; null: the menu itself.
  const char* submenu = nullptr;
  // The text while the item acts on cells instead of the board (Cut, Copy
  // and Paste); null: the item has one text.
  const char* cells_text = nullptr;
  // The text while it acts on several boards; null: the item has none.
  const char* boards_text = nullptr;
  // The text while the document is compared with another set (Compare
  // With... then ends the comparison); null: the item has one text.
  const char* comparing_text = nullptr;
  // The original items' keys (Qt key codes): they work with Shift or Ctrl
  // held too, and are no shortcuts, so that only the text's label shows.
  std::vector<int> table_keys = {};
};

struct Menu {
  // Null for the commands that have keys but no menu item (Home and End):
  // their actions belong to the window alone.
  const char* title;
  std::vector<MenuItem> items;
};

// File, Edit, Board, Zoom, Tools and Help, in the order of the menu bar,
// then the window's own actions.
const std::vector<Menu>& menu_table();

// The row of a command; null for an id that names none.
const MenuItem* menu_item(int id);

// The command an original item's key gives (modifiers do not matter), if any.
std::optional<int> table_key_command(int key);
