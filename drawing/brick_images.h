#pragma once
// The 13 brick images, one per kind: slots 1..8 take a palette's colours,
// slots 9..13 have fixed colours. The colourable images are made once per
// palette that is used, so that drawing a cell in any palette reads an image
// and changes nothing.
#include <array>
#include <string>

#include <QImage>

#include "board/cell_codes.h"

inline constexpr const char* msg_bricks_colourable = "Error loading bitmaps [1], chief.";
inline constexpr const char* msg_bricks_fixed = "Error loading bitmaps [2], chief.";

// Where the bitmaps are read from: bitmap n is prefix + n + ".bmp". The
// embedded resources by default; tests point it at a folder of their own.
inline constexpr const char* default_brick_prefix = ":/bricks/brick";

class BrickImages {
 public:
  // Loads slots 1..13 from `prefix`; a failure tells the user and leaves that
  // slot and the rest of its group empty.
  void load_bricks(const std::string& prefix = default_brick_prefix);
  // The image that shows slot `slot` (1..13) in palette `palette` (0..12;
  // ignored for the fixed slots); a null image for a slot that did not load.
  const QImage& image(int slot, int palette) const;
  // Makes the eight colourable images of `palette` if they are not made yet.
  void recolour_bricks(int palette) const;
  void free_bricks();
  // The loaded image of a slot, its colour table as in the bitmap.
  const QImage& loaded(int slot) const { return loaded_[static_cast<std::size_t>(slot)]; }

 private:
  std::array<QImage, image_slots + 1> loaded_;
  // Per palette, slots 0..8 of its colourable images (0 unused); made on first use.
  mutable std::array<std::array<QImage, colourable_slots + 1>, palette_count> coloured_;
  mutable std::array<bool, palette_count> made_{};
};

// A 0x00BBGGRR colour as Qt sees it.
inline QRgb rgb_of(std::uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
