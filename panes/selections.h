#pragma once
// The three choices the pickers make and the board pane paints with; every
// start begins with entry 1 on the left button, the eraser on the right and
// palette 0.
#include <cstdint>

// Picker entry (0..13) painted by the left button.
extern std::uint8_t left_brick;
// Picker entry (0..13) painted by the right button.
extern std::uint8_t right_brick;
// Palette (0..12) of newly painted colourable bricks and of the eight
// colourable images between operations.
extern std::uint8_t current_palette;

// Back to the starting values, for tests.
void reset_selections();
