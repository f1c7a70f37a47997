#include "drawing/brick_images.h"

#include <QString>
#include <utility>

#include "platform/platform.h"

// The bitmaps are embedded in a static library, whose resources must be
// registered by hand before the first read.
static void register_brick_resources() { Q_INIT_RESOURCE(zelm_resources); }

namespace {

constexpr int first_bitmap = 999;  // slot n comes from bitmap 999 + n

QImage load_bitmap(const std::string& prefix, int slot) {
  // Naming the format spares the reader its probing of every image plugin.
  return QImage(QString::fromStdString(prefix + std::to_string(first_bitmap + slot) + ".bmp"), "BMP");
}

}  // namespace

void BrickImages::load_bricks(const std::string& prefix) {
  register_brick_resources();
  free_bricks();
  // The colourable images keep their 4-bit pixels as indices into their own
  // colour table, which each palette's copy rewrites.
  for (int slot = 1; slot <= colourable_slots; ++slot) {
    QImage img = load_bitmap(prefix, slot);
    if (img.format() != QImage::Format_Indexed8 || img.colorCount() < 16) {
      platform::show_error(msg_bricks_colourable);
      break;
    }
    loaded_[static_cast<std::size_t>(slot)] = std::move(img);
  }
  for (int slot = colourable_slots + 1; slot <= image_slots; ++slot) {
    QImage img = load_bitmap(prefix, slot);
    if (img.isNull()) {
      platform::show_error(msg_bricks_fixed);
      break;
    }
    loaded_[static_cast<std::size_t>(slot)] = img.convertToFormat(QImage::Format_RGB32);
  }
}

void BrickImages::recolour_bricks(int palette) const {
  if (palette < 0 || palette >= palette_count || made_[static_cast<std::size_t>(palette)]) return;
  auto& images = coloured_[static_cast<std::size_t>(palette)];
  const Palette& colours = palettes[static_cast<std::size_t>(palette)];
  for (int slot = 1; slot <= colourable_slots; ++slot) {
    QImage img = loaded_[static_cast<std::size_t>(slot)];
    if (img.isNull()) continue;
    // The palette's four colours take entries 0..3 of this copy's table.
    for (int i = 0; i < 4; ++i) img.setColor(i, rgb_of(colours[static_cast<std::size_t>(i)]));
    images[static_cast<std::size_t>(slot)] = std::move(img);
  }
  made_[static_cast<std::size_t>(palette)] = true;
}

const QImage& BrickImages::image(int slot, int palette) const {
  static const QImage none;
  if (slot < 1 || slot > image_slots) return none;
  if (slot > colourable_slots) return loaded_[static_cast<std::size_t>(slot)];
  if (palette < 0 || palette >= palette_count) return none;
  recolour_bricks(palette);
  return coloured_[static_cast<std::size_t>(palette)][static_cast<std::size_t>(slot)];
}

void BrickImages::free_bricks() {
  for (QImage& img : loaded_) img = QImage();
  for (auto& images : coloured_)
    for (QImage& img : images) img = QImage();
  made_.fill(false);
}
