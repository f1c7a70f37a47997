#pragma once
// The names of the eight bonus flags of a board's header, bit 0 first, as
// the Bonus Flags dialog labels its boxes and the overview's marks name them.
#include <array>

inline constexpr std::array<const char*, 8> bonus_flag_names = {
    "50 Points", "Decelerate", "Clone", "Permeate", "Enlarge Paddle", "Extra Life", "Extra Points", "Detonate",
};
