// The stored brick bitmaps, their loading and their recolouring.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "board/cell_codes.h"
#include "drawing/brick_images.h"
#include "platform/scripted_platform.h"
#include "tests/whole_file.h"

namespace {

std::string bitmap_path(int n) { return std::string(ZELM_SOURCE_DIR) + "/resources/bricks/brick" + std::to_string(n) + ".bmp"; }

// When file_bytes gives no value the result is an empty vector, so the header and grid tests
// assert the size before they index into it.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  const std::string bytes = file_bytes(path).value_or("");
  return {bytes.begin(), bytes.end()};
}

// Reads a little-endian number by starting at its highest byte: 76 00 00 00 (hex) gives 0x76 =
// 118. A width above 4 would shift the top bytes out, and the caller keeps at + width within b.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

// The 4-bit pixel index at (x, y), y from the top; rows are stored bottom-up.
int index_at(const std::vector<std::uint8_t>& b, int x, int y) {
  // Pixels start at 118 = 14 (file header) + 40 (info header) + 16 * 4 (colour table). A row is 16
  // pixels at two to a byte, 8 bytes, already a multiple of four and so without padding. Pixel (3,
  // 0) is in byte 118 + 56 + 1 = 175, in the low half because x is odd.
  const std::uint8_t byte = b[118 + static_cast<std::size_t>((7 - y) * 8 + x / 2)];
  return x % 2 ? byte & 0x0F : byte >> 4;
}

// The order of members matters: scope refers to ui, so it is built after it and destroyed before
// it.
struct BrickImageTest : ::testing::Test {
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  BrickImages images;
};

}  // namespace

TEST(BrickBitmaps, HeadersAreTheStoredFormat) {
  for (int n = 1000; n <= 1012; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::uint8_t> b = read_bytes(bitmap_path(n));
    const bool indexed = n <= 1007;
    // 168 = 40 + 64 of table + 64 of pixels; 424 = 40 + 16 * 8 * 3 with no table. A wrong size
    // ends the test here, before the fixed offsets below are read.
    ASSERT_EQ(b.size(), indexed ? 14u + 168 : 14u + 424);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le(b, 2, 4), b.size());
    EXPECT_EQ(le(b, 6, 4), 0u);
    EXPECT_EQ(le(b, 10, 4), indexed ? 118u : 54u);
    // Header size, width and height. A positive height means bottom-up rows, which index_at relies
    // on.
    const std::uint32_t info[] = {40, 16, 8};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(le(b, 14 + 4 * static_cast<std::size_t>(i), 4), info[i]);
    EXPECT_EQ(le(b, 26, 2), 1u);
    EXPECT_EQ(le(b, 28, 2), indexed ? 4u : 24u);
    EXPECT_EQ(le(b, 30, 4), 0u);
    EXPECT_EQ(le(b, 34, 4), indexed ? 64u : 384u);
    EXPECT_EQ(le(b, 38, 4), 3780u);
    EXPECT_EQ(le(b, 42, 4), 3780u);
    // Zero colours used means the full table for the depth, 16 entries at 4 bits.
    EXPECT_EQ(le(b, 46, 4), 0u);
    EXPECT_EQ(le(b, 50, 4), 0u);
    if (!indexed) continue;
    // Colour entries are blue, green, red, 0.
    const std::uint8_t table[16][4] = {{4, 2, 4, 0}, {132, 130, 132, 0}, {196, 194, 196, 0}, {252, 254, 252, 0}};
    // Entries 4 to 15 are not listed above, so they are zero and must be black in the file.
    for (int e = 0; e < 16; ++e)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(b[54 + static_cast<std::size_t>(4 * e + k)], table[e][k]) << "entry " << e;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const int i = index_at(b, x, y);
        // Index 4 is the first entry that recolouring leaves alone, so pixels using it stay black
        // in every palette.
        EXPECT_TRUE(i >= 1 && i <= 4) << "pixel " << x << "," << y << " uses index " << i;
      }
  }
}

TEST(BrickBitmaps, SunkenPanelIsTheGivenGrid) {
  const char* grid[8] = {"3222222222222224", "2444444444444444", "2411111111111124", "2411111111111124",
                         "2411111111111124", "2411111111111124", "2422222222222234", "4444444444444444"};
  const std::vector<std::uint8_t> b = read_bytes(bitmap_path(1000));
  ASSERT_EQ(b.size(), 182u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(index_at(b, x, y), grid[y][x] - '0') << x << "," << y;
}

TEST(BrickBitmaps, EveryPictureDiffersFromTheOthers) {
  std::vector<std::vector<std::uint8_t>> pixels;
  for (int n = 1000; n <= 1012; ++n) {
    const std::vector<std::uint8_t> b = read_bytes(bitmap_path(n));
    // Only pixel data is kept. The 64-byte and 384-byte kinds differ by length alone, so the
    // comparison matters within each kind.
    pixels.emplace_back(b.begin() + (n <= 1007 ? 118 : 54), b.end());
  }
  for (std::size_t i = 0; i < pixels.size(); ++i)
    for (std::size_t j = i + 1; j < pixels.size(); ++j) EXPECT_NE(pixels[i], pixels[j]) << 1000 + i << " and " << 1000 + j;
}

TEST_F(BrickImageTest, LoadKeepsIndicesAndAWritableTable) {
  images.load_bricks();
  EXPECT_TRUE(ui.errors.empty());
  const std::vector<std::uint8_t> file = read_bytes(bitmap_path(1000));
  // Slot s holds bitmap 999 + s: slot 1 is 1000, slot 9 the first 24-bit one.
  for (int slot = 1; slot <= 13; ++slot) {
    SCOPED_TRACE(slot);
    const QImage& img = images.loaded(slot);
    ASSERT_EQ(img.size(), QSize(16, 8));
    if (slot <= 8) {
      EXPECT_EQ(img.format(), QImage::Format_Indexed8);
      EXPECT_EQ(img.colorCount(), 16);
    } else {
      EXPECT_EQ(img.format(), QImage::Format_RGB32);
    }
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(images.loaded(1).pixelIndex(x, y), index_at(file, x, y));
  // qRgb is fully opaque, so the loaded entry must be too, although its fourth byte in the file is
  // 0.
  EXPECT_EQ(images.loaded(1).color(3), qRgb(252, 254, 252));
}

// Each palette has its own colourable images: its four colours in entries
// 0..3 of their tables, the rest (the outline black) as loaded; the loaded
// images and the fixed ones never change.
TEST_F(BrickImageTest, EachPaletteColoursItsOwnImagesOnly) {
  images.load_bricks();
  // copy() gives the snapshot pixels and a table of its own, so recolouring in place could not
  // change both sides of the later comparison.
  const QImage loaded = images.loaded(1).copy();
  const QImage fixed = images.image(9, 0).copy();
  for (int p = 0; p < palette_count; ++p) {
    SCOPED_TRACE(p);
    for (int slot = 1; slot <= 8; ++slot) {
      const QImage& img = images.image(slot, p);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(img.color(i), rgb_of(palettes[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)])) << slot;
      for (int i = 4; i < 16; ++i) EXPECT_EQ(img.color(i), qRgb(0, 0, 0)) << slot;
      EXPECT_EQ(img.size(), QSize(16, 8));
    }
    EXPECT_EQ(images.image(9, p), fixed);
  }
  EXPECT_EQ(images.loaded(1), loaded);
  EXPECT_EQ(images.image(1, 2).color(1), rgb_of(palettes[2][1])) << "an earlier palette's images stay as made";
  EXPECT_TRUE(images.image(1, 13).isNull()) << "a palette that does not exist has no images";
}

// The groups are slots 1 to 8 and 9 to 13, and a failure in one leaves the other loaded. With 1003
// missing, slots 1 to 3 load, 4 to 8 are empty and 9 to 13 load, with one message for the whole
// group.
TEST_F(BrickImageTest, AFailedLoadLeavesItsSlotAndTheRestOfItsGroupEmpty) {
  struct Case {
    int missing;
    const char* message;
    int empty_from, empty_to;
  };
  const Case cases[] = {
      {1003, msg_bricks_colourable, 4, 8},
      {1000, msg_bricks_colourable, 1, 8},
      {1010, msg_bricks_fixed, 11, 13},
      {1012, msg_bricks_fixed, 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int n = 1000; n <= 1012; ++n) {
      if (n == c.missing) continue;
      ASSERT_TRUE(QFile::copy(QString::fromStdString(bitmap_path(n)), dir.filePath(QString("brick%1.bmp").arg(n))));
    }
    ui.errors.clear();
    // The same images object serves every case, so a load must also empty slots filled earlier:
    // the first case fills slots 1 to 3, and the second expects them null.
    images.load_bricks(dir.filePath("brick").toStdString());
    EXPECT_EQ(ui.errors, std::vector<std::string>{c.message});
    for (int slot = 1; slot <= 13; ++slot) {
      const bool empty = slot >= c.empty_from && slot <= c.empty_to;
      EXPECT_EQ(images.loaded(slot).isNull(), empty) << slot;
      EXPECT_EQ(images.image(slot, 2).isNull(), empty) << slot;  // colouring passes over the empty slots
    }
  }
}

TEST_F(BrickImageTest, FreeEmptiesEverySlot) {
  images.load_bricks();
  // Asks for a coloured image first, so that freeing has to drop palette 3's images as well as the
  // loaded ones.
  images.image(1, 3);
  images.free_bricks();
  for (int slot = 0; slot <= 13; ++slot) {
    EXPECT_TRUE(images.loaded(slot).isNull());
    EXPECT_TRUE(images.image(slot, 3).isNull());
  }
}
