/*
 * Checks the two-way mapping between picker entries and cell codes, then the palette colours. The
 * codes that code_for_entry gives are fed back through decode_cell, which must return the entry
 * and palette they came from. A separate table gives decode_cell codes that painting cannot
 * produce, such as 0x15 or 0xE0.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/cell_codes.h"

namespace {

// What painting each picker entry stores in palette 0; colourable entries
// move up by 16 per palette, the others ignore it.
constexpr int base_codes[picker_entries] = {0xFF, 0x10, 0x11, 0x12, 0x13, 0x14, 0x18,
                                            0x19, 0x1A, 0x04, 0x08, 0x09, 0x0B, 0x0C};

TEST(CellCodes, EveryEntryPaintsTheBrickOfItsOwnRowInTheChosenPalette) {
  for (int palette : {0, 1, 7, 12}) {
    for (int entry = 0; entry < picker_entries; ++entry) {
      SCOPED_TRACE(testing::Message() << "entry " << entry << " palette " << palette);
      // Entry 8 in palette 12 must give 0x1A + 16 * 12 = 0xDA, while entry 9 stays 0x04 in each
      // palette.
      const bool colourable = entry >= 1 && entry <= 8;
      const CellCode code = code_for_entry(entry, palette);
      EXPECT_EQ(code, colourable ? base_codes[entry] + 16 * palette : base_codes[entry]);
      const DecodedCell d = decode_cell(code);
      EXPECT_EQ(d.slot, entry);
      EXPECT_EQ(d.palette, colourable ? palette : -1);
    }
  }
}

TEST(CellCodes, PaintingProduces110CodesUpTo0xDA) {
  std::set<int> codes;
  for (int palette = 0; palette < palette_count; ++palette)
    for (int entry = 0; entry < picker_entries; ++entry) codes.insert(code_for_entry(entry, palette));
  // Eight colourable entries in 13 palettes make 104 codes, and the six colourless ones add one
  // each.
  EXPECT_EQ(codes.size(), 110u);
  // The empty cell's 0xFF would otherwise be the largest code in the set.
  codes.erase(0xFF);
  EXPECT_EQ(*codes.rbegin(), 0xDA);
  EXPECT_EQ(code_for_entry(8, 12), 0xDA);
}

struct DecodeCase {
  int code;
  int slot;
  int palette;
};

TEST(CellCodes, DecodeCoversEveryRange) {
  // From 0x10 up, the high digit less one is the palette: 0xF9 gives 15 - 1 = 14, and its low
  // digit 9 the slot of 0x19, which is 7. Slot 0 stands both for empty and for codes without an
  // image.
  const DecodeCase cases[] = {
      {0xFF, 0, -1},                                                       // empty
      {0x00, 0, -1}, {0x03, 0, -1}, {0x0A, 0, -1}, {0x0F, 0, -1},          // colourless without image
      {0x04, 9, -1}, {0x08, 10, -1}, {0x09, 11, -1}, {0x0B, 12, -1}, {0x0C, 13, -1},
      {0x10, 1, 0}, {0x14, 5, 0}, {0x18, 6, 0}, {0x1A, 8, 0},             // palette 0
      {0x15, 0, 0}, {0x17, 0, 0}, {0x1B, 0, 0}, {0x1F, 0, 0},              // kinds without image
      {0xDA, 8, 12}, {0xD0, 1, 12},                                        // the last palette
      {0xE0, 1, 13}, {0xF9, 7, 14}, {0xFE, 0, 14},                         // beyond the 13 palettes
  };
  for (const DecodeCase& c : cases) {
    const DecodedCell d = decode_cell(static_cast<CellCode>(c.code));
    EXPECT_EQ(d.slot, c.slot) << std::hex << c.code;
    EXPECT_EQ(d.palette, c.palette) << std::hex << c.code;
  }
}

TEST(CellCodes, PalettesRunFromDarkestToLightest) {
  for (int p = 0; p < palette_count; ++p) {
    // Starting below zero lets a black first colour, with brightness 0, pass the strict
    // comparison.
    int last = -1;
    for (std::uint32_t colour : palettes[static_cast<std::size_t>(p)]) {
      EXPECT_EQ(colour >> 24, 0u) << "palette " << p;
      const int brightness = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
      EXPECT_GT(brightness, last) << "palette " << p;
      last = brightness;
    }
  }
  // Red sits in the low byte: palette 2 is a red one.
  EXPECT_EQ(palettes[2][1], 0x000066u);
}

}  // namespace
