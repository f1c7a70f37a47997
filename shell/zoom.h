#pragma once
// The one operation that changes the scale of the board and the pickers.
#include <cstdint>

#include "panes/board_drawing.h"

inline constexpr int min_zoom = 4;
inline constexpr int max_zoom = 12;

// A new white board image, the Zoom menu's check, the panes placed and the
// main window fitted around them, then everything redrawn. A value outside
// 4..12 changes nothing.
void set_zoom(std::uint8_t z);
