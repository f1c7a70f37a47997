/*
 * Paints boards into RGB32 images pixel by pixel. Drawing a board goes cell by cell: the cell's
 * code is decoded to a slot and a palette, the matching brick image is fetched, and its pixels are
 * copied enlarged or reduced into the cell's rectangle. Cells without a brick are painted white,
 * so a board can be drawn over an older one. Arguments out of range make a call return without
 * drawing.
 */
#include "drawing/board_drawing.h"

#include <algorithm>
#include <cstring>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "drawing/brick_images.h"

QImage make_board_image(int z) {
  QImage img(36 * z, 24 * z, QImage::Format_RGB32);
  if (!img.isNull()) img.fill(Qt::white);
  return img;
}

// The zoom limit of 12 is also the size of the arrays below. A brick that is not indexed is read
// as 32-bit pixels.
void stretch_brick(QImage& target, int left, int top, const QImage& brick, int z) {
  const int width = 4 * z;
  if (z < 1 || z > 12 || brick.width() < brick_width || brick.height() < brick_height || left < 0 || top < 0 ||
      left + width > target.width() || top + 2 * z > target.height() || target.format() != QImage::Format_RGB32)
    return;
  // Target column x shows source column x * 16 / (4z).
  std::uint8_t source_column[4 * 12];
  // At zoom 3 the 12 columns show source columns 0, 1, 2, 4, 5, 6 and so on, leaving out every
  // fourth; at zoom 12 each is shown three times.
  for (int x = 0; x < width; ++x) source_column[x] = static_cast<std::uint8_t>(x * brick_width / width);
  QRgb colours[brick_width];
  QRgb line[4 * 12];
  const bool indexed = brick.format() == QImage::Format_Indexed8;
  const QList<QRgb> table = indexed ? brick.colorTable() : QList<QRgb>();
  const qsizetype table_size = table.size();
  // bits() detaches an image that shares its data, so it is called once, before the lines are
  // written.
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (int sy = 0; sy < brick_height; ++sy) {
    const uchar* src = brick.constScanLine(sy);
    if (indexed) {
      // An index beyond the colour table is drawn black instead of reading past its end.
      for (int sx = 0; sx < brick_width; ++sx) colours[sx] = src[sx] < table_size ? table[src[sx]] : qRgb(0, 0, 0);
    } else {
      const QRgb* px = reinterpret_cast<const QRgb*>(src);
      for (int sx = 0; sx < brick_width; ++sx) colours[sx] = px[sx] | 0xFF000000u;
    }
    for (int x = 0; x < width; ++x) line[x] = colours[source_column[x]];
    // Target line y shows source line y * 8 / (2z): a run of one to three
    // lines for each source line.
    const int first = (sy * z + 3) / 4;
    const int end = ((sy + 1) * z + 3) / 4;
    for (int y = first; y < end; ++y)
      std::memcpy(reinterpret_cast<QRgb*>(bits + (top + y) * stride) + left, line, sizeof(QRgb) * static_cast<std::size_t>(width));
  }
}

void draw_cell(QImage& target, int z, const Board* b, const BrickImages& images, int column, int row) {
  if (column < 0 || column >= board_columns || row < 0 || row >= board_rows || target.width() < 36 * z ||
      target.height() < 24 * z || target.format() != QImage::Format_RGB32)
    return;
  const QRect cell(column * 4 * z, row * 2 * z, 4 * z, 2 * z);
  int slot = 0;
  int palette = -1;
  if (b) {
    // Cells are stored column by column.
    const DecodedCell d = decode_cell(b->cell(column * board_rows + row));
    slot = d.slot;
    palette = d.palette;
  }
  // Palette nibbles 14 and 15 name palettes that do not exist: such a cell
  // shows as empty, its code kept as it is.
  if (palette >= palette_count) slot = 0;
  // Also called for an empty cell, with slot 0 and possibly palette -1, so image() has to accept
  // those.
  const QImage& image = images.image(slot, palette);
  if (slot == 0 || image.isNull()) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(target.scanLine(y)) + cell.left(), cell.width(), qRgb(255, 255, 255));
    return;
  }
  stretch_brick(target, cell.left(), cell.top(), image, z);
}

void draw_board(QImage& target, int z, const Board* b, const BrickImages& images) {
  // draw_cell does not check the zoom itself; past 12 it would still paint the empty cells white
  // while the bricks were refused.
  if (z < 1 || z > 12) return;
  for (int row = 0; row < board_rows; ++row)
    for (int column = 0; column < board_columns; ++column) draw_cell(target, z, b, images, column, row);
}
