/*
 * Translates between a picker choice and the byte a cell stores. code_for_entry builds the byte
 * from a base code and a palette, and decode_cell takes it apart again through the slot tables.
 * The tables have to agree: what entry n paints decodes to slot n.
 */
#include "board/cell_codes.h"

const std::array<std::uint8_t, 16> colourless_slots = {0, 0, 0, 0, 9, 0, 0, 0, 10, 11, 0, 12, 13, 0, 0, 0};
const std::array<std::uint8_t, 16> kind_slots = {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 0, 0, 0, 0, 0};
const std::array<std::uint16_t, picker_entries> picker_codes = {255, 16, 17, 18, 19, 20, 24, 25, 26, 4, 8, 9, 11, 12};

const std::array<Palette, palette_count> palettes = {{
    {0x000000, 0x848484, 0xC4C4C4, 0xFFFFFF},
    {0x333366, 0x666699, 0x9999CC, 0xCCCCFF},
    {0x000033, 0x000066, 0x333399, 0x6666CC},
    {0x336633, 0x669966, 0x99CC99, 0xCCFFCC},
    {0x003300, 0x006600, 0x339933, 0x66CC66},
    {0x663333, 0x996666, 0xCC9999, 0xFFCCCC},
    {0x330000, 0x660000, 0x993333, 0xCC6666},
    {0x666633, 0x999966, 0xCCCC99, 0xFFFFCC},
    {0x333300, 0x666600, 0x999933, 0xCCCC66},
    {0x663366, 0x996699, 0xCC99CC, 0xFFCCFF},
    {0x330033, 0x660066, 0x993399, 0xCC66CC},
    {0x336666, 0x669999, 0x99CCCC, 0xCCFFFF},
    {0x003333, 0x006666, 0x339999, 0x66CCCC},
}};

CellCode code_for_entry(int entry, int palette) {
  std::uint16_t base = picker_codes[static_cast<std::size_t>(entry)];
  // The palette lands in the high nibble: entry 6 with palette 2 gives 24 + 32 = 56 (0x38), which
  // decodes to slot 6, palette 2.
  if (entry >= 1 && entry <= 8) return static_cast<CellCode>(base + 16 * palette);
  return static_cast<CellCode>(base & 0xFF);
}

DecodedCell decode_cell(CellCode code) {
  // Tested first, since 0xFF would otherwise come out with palette 14.
  if (code == empty_cell) return {0, -1};
  if (code <= 0x0F) return {colourless_slots[code], -1};
  return {kind_slots[code & 0x0F], (code >> 4) - 1};
}
