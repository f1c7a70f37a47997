#pragma once
// The 13 brick images, one per kind: slots 1..8 are indexed images whose
// colour table is rewritten with a palette, slots 9..13 have fixed colours.
#include <array>
#include <functional>
#include <string>

#include <QImage>

#include "board/cell_codes.h"

inline constexpr const char* msg_bricks_colourable = "Error loading bitmaps [1], chief.";
inline constexpr const char* msg_bricks_fixed = "Error loading bitmaps [2], chief.";

// Index 0 stays null; a slot that failed to load is a null image.
extern std::array<QImage, image_slots + 1> brick_images;

// Called after every recolouring so that the brick picker repaints.
extern std::function<void()> on_bricks_recoloured;

// Where the bitmaps are read from: bitmap n is prefix + n + ".bmp". The
// embedded resources by default; tests point it at a folder of their own.
void set_brick_resource_prefix(std::string prefix);
const std::string& brick_resource_prefix();
inline constexpr const char* default_brick_prefix = ":/bricks/brick";

// Loads slots 1..13; a failure tells the user and leaves that slot and the
// rest of its group empty.
void load_bricks();
// Writes the palette's four colours into entries 0..3 of one colourable
// image (which 0..7, slot which + 1) or of all eight (which above 7).
void recolour_bricks(const Palette& palette, int which);
void free_bricks();

// A 0x00BBGGRR colour as Qt sees it.
inline QRgb rgb_of(std::uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
