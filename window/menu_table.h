#pragma once
// The menus as one table: each menu's title and its items in order, each
// item a command with its text, the keys Qt takes for it and whether it is
// checked. The main window makes one QAction per command from it.
#include <vector>

struct MenuItem {
  int id;            // the command; 0 for a separator
  const char* text;  // the item's text; a part after a tab is shown as its key
  const char* keys;  // keys in QKeySequence's portable form, "; " between several; "" none
  bool checkable;
  // The title of the submenu the item goes into; null: the menu itself.
  const char* submenu = nullptr;
};

struct Menu {
  const char* title;
  std::vector<MenuItem> items;
};

// File, Edit, Board, Zoom, Tools and Help, in the order of the menu bar.
const std::vector<Menu>& menu_table();
