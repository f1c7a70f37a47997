/*
 * Holds the brick and palette choices and restores their starting values.
 */
#include "panes/selections.h"

std::uint8_t left_brick = 1;
std::uint8_t right_brick = 0;
std::uint8_t current_palette = 0;

void reset_selections() {
  left_brick = 1;
  right_brick = 0;
  current_palette = 0;
}
