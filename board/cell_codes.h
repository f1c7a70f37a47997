#pragma once
#include <array>
#include <cstdint>

// The byte stored per cell: 0xFF empty, 0x00..0x0F colourless bricks, any
// other value a palette nibble (palette + 1) and a kind nibble.
using CellCode = std::uint8_t;

inline constexpr CellCode empty_cell = 0xFF;
inline constexpr int picker_entries = 14;  // entry 0 is the eraser
inline constexpr int palette_count = 13;
inline constexpr int image_slots = 13;     // slots 1..13; 0 means no image
inline constexpr int colourable_slots = 8; // slots 1..8 take a palette

// Image slot for each colourless code 0x00..0x0F.
extern const std::array<std::uint8_t, 16> colourless_slots;
// Image slot for each kind nibble of a coloured code.
extern const std::array<std::uint8_t, 16> kind_slots;
// Base code of each picker entry.
extern const std::array<std::uint16_t, picker_entries> picker_codes;
// Colours are 0x00BBGGRR, darkest (0) to lightest (3); colour 1 is the swatch.
using Palette = std::array<std::uint32_t, 4>;
extern const std::array<Palette, palette_count> palettes;

// The code that painting picker entry `entry` stores while `palette` is current.
CellCode code_for_entry(int entry, int palette);

struct DecodedCell {
  int slot;     // 0 when the cell shows no image
  int palette;  // 0..14 for coloured codes, -1 otherwise; only 0..12 exist
};
DecodedCell decode_cell(CellCode code);
