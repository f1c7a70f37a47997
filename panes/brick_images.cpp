#include "panes/brick_images.h"

#include <QString>
#include <utility>

#include "platform/platform.h"

// The bitmaps are embedded in a static library, whose resources must be
// registered by hand before the first read.
static void register_brick_resources() { Q_INIT_RESOURCE(zelm_resources); }

std::array<QImage, image_slots + 1> brick_images;
std::function<void()> on_bricks_recoloured;

namespace {

std::string prefix = default_brick_prefix;

constexpr int first_bitmap = 999;  // slot n comes from bitmap 999 + n

QImage load_bitmap(int slot) {
  // Naming the format spares the reader its probing of every image plugin.
  return QImage(QString::fromStdString(prefix + std::to_string(first_bitmap + slot) + ".bmp"), "BMP");
}

}  // namespace

void set_brick_resource_prefix(std::string p) { prefix = std::move(p); }
const std::string& brick_resource_prefix() { return prefix; }

void load_bricks() {
  register_brick_resources();
  // The colourable images keep their 4-bit pixels as indices into their own
  // colour table, which recolouring rewrites.
  for (int slot = 1; slot <= colourable_slots; ++slot) {
    QImage img = load_bitmap(slot);
    if (img.format() != QImage::Format_Indexed8 || img.colorCount() < 16) {
      platform::show_error(msg_bricks_colourable);
      break;
    }
    brick_images[static_cast<std::size_t>(slot)] = std::move(img);
  }
  for (int slot = colourable_slots + 1; slot <= image_slots; ++slot) {
    QImage img = load_bitmap(slot);
    if (img.isNull()) {
      platform::show_error(msg_bricks_fixed);
      break;
    }
    brick_images[static_cast<std::size_t>(slot)] = img.convertToFormat(QImage::Format_RGB32);
  }
}

void recolour_bricks(const Palette& palette, int which) {
  const int first = which > 7 ? 1 : which + 1;
  const int last = which > 7 ? colourable_slots : which + 1;
  for (int slot = first; slot <= last; ++slot) {
    if (slot < 1) continue;
    // setColor on the held image itself: a copy would detach and leave the
    // held one in its old colours.
    QImage& img = brick_images[static_cast<std::size_t>(slot)];
    if (img.isNull()) continue;
    for (int i = 0; i < 4; ++i) img.setColor(i, rgb_of(palette[static_cast<std::size_t>(i)]));
  }
  if (on_bricks_recoloured) on_bricks_recoloured();
}

void free_bricks() {
  for (QImage& img : brick_images) img = QImage();
}
