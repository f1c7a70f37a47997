#pragma once
// Command identifiers, the key table and the dispatch that carries commands out.
#include <optional>

enum CommandId : int {
  IDM_NEW = 2001,
  IDM_OPEN = 2002,
  IDM_SAVE = 2003,
  IDM_SAVEAS = 2004,
  IDM_EXIT = 2005,
  IDM_REOPEN = 2006,
  IDM_EXPORT = 2007,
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
};

// The command of a key (a Qt key code; modifiers and the keypad do not
// matter), if any.
std::optional<int> command_for_key(int key);

// Carries out one command; an identifier that names none does nothing.
// Only the low 16 bits of `id` are looked at.
void dispatch(int id);

// Status bar, Next and Prev, and the whole board, in that order.
void refresh();
