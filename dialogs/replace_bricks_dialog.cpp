/*
 * Builds a form of two rows, what to find and what to put there, each a brick combo paired with a
 * palette combo, and reads the choices back as a request. The combos' indexes carry the values: a
 * brick's index is its entry, with 0 for the empty cell, while a palette's index is its number
 * plus one, with 0 for no palette named. select() and chosen() translate between these and a
 * Brick, and follow() runs after a change in either combo of a row to open or close the palette
 * choice and redraw the icons.
 */
#include "dialogs/replace_bricks_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"

namespace {

// The bricks are shown at twice their own size, as on the board at zoom 8.
constexpr int icon_zoom = 8;
// 32 by 16 pixels; the palette combos use the height both ways, for square icons of 16.
const QSize icon_size(4 * icon_zoom, 2 * icon_zoom);

// Entry 0, the empty cell, and the entries above colourable_slots take no palette. follow() and
// chosen() both go by this test, so what is enabled and what is reported agree.
bool colourable(int entry) { return entry >= 1 && entry <= colourable_slots; }

QString brick_name(int entry) {
  return entry == 0 ? QStringLiteral("Empty") : QStringLiteral("Brick %1").arg(entry);
}

// A cell as the board draws it: white where no brick is, framed in grey so
// that the empty entry reads as a cell and not as a missing picture.
QIcon brick_icon(const BrickImages& images, int entry, int palette) {
  QImage cell(icon_size, QImage::Format_RGB32);
  cell.fill(Qt::white);
  // Encoding the entry and decoding it again gives the picture slot that a cell with this entry
  // and palette would have.
  const int slot = decode_cell(code_for_entry(entry, palette)).slot;
  const QImage none;
  // Slot 0 is never looked up; it takes the null image, which leaves the cell white and leads to
  // the grey frame below. A null picture from the brick images ends the same way.
  const QImage& image = slot == 0 ? none : images.image(slot, palette);
  if (!image.isNull()) {
    stretch_brick(cell, 0, 0, image, icon_zoom);
  } else {
    QPainter p(&cell);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    // The outline reaches one pixel past the rectangle's width and height, so the 32 by 16 cell is
    // framed with 31 by 15; otherwise the right and bottom edges would fall outside the image.
    p.drawRect(cell.rect().adjusted(0, 0, -1, -1));
  }
  return QIcon(QPixmap::fromImage(cell));
}

// The palette's swatch colour in a dark frame.
QIcon swatch_icon(int palette) {
  QPixmap pixmap(icon_size.height(), icon_size.height());
  pixmap.fill(QColor(rgb_of(palettes[static_cast<std::size_t>(palette)][1])));
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

// An empty icon, so that the first entry's text lines up with the others.
QIcon blank_icon() {
  QPixmap pixmap(icon_size.height(), icon_size.height());
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

// The colourable bricks are drawn in palette 0 until the row names one.
QComboBox* brick_combo(const BrickImages& images, const char* name) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  combo->setIconSize(icon_size);
  for (int entry = 0; entry < picker_entries; ++entry) combo->addItem(brick_icon(images, entry, 0), brick_name(entry));
  return combo;
}

QComboBox* palette_combo(const char* name, const char* none_text) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  combo->setIconSize(QSize(icon_size.height(), icon_size.height()));
  combo->addItem(blank_icon(), QString::fromLatin1(none_text));
  for (int p = 0; p < palette_count; ++p) combo->addItem(swatch_icon(p), QStringLiteral("Palette %1").arg(p));
  return combo;
}

// Shows `brick` in the combos; an entry or palette out of range shows the
// first choice.
void select(QComboBox* bricks, QComboBox* palette, Brick brick) {
  bricks->setCurrentIndex(brick.entry >= 0 && brick.entry < picker_entries ? brick.entry : 0);
  const bool known = brick.palette && *brick.palette >= 0 && *brick.palette < palette_count;
  // Palette 0 sits at index 1, since index 0 is the choice without a palette; chosen() takes the 1
  // off again.
  palette->setCurrentIndex(known ? *brick.palette + 1 : 0);
}

Brick chosen(const QComboBox* bricks, const QComboBox* palette) {
  Brick brick;
  brick.entry = bricks->currentIndex();
  // A disabled palette combo may still show a palette picked for an earlier brick; the test on the
  // entry keeps it out of the result.
  if (colourable(brick.entry) && palette->currentIndex() > 0) brick.palette = palette->currentIndex() - 1;
  return brick;
}

}  // namespace

// The reference to `images` is kept because follow() draws new icons for as long as the dialog is
// open, so the images must outlive it.
ReplaceBricksDialog::ReplaceBricksDialog(const BrickImages& images, Brick find, Brick with, QWidget* parent)
    : QDialog(parent), images_(images) {
  setObjectName(QStringLiteral("replacebricksdialog"));
  setWindowTitle(QString::fromLatin1(replace_bricks_caption));
  auto* column = new QVBoxLayout(this);

  auto* grid = new QGridLayout;
  // The grid joins the dialog's layout before it is filled, so the widgets made below without a
  // parent become the dialog's children as they are added.
  column->addLayout(grid);
  find_brick = brick_combo(images, "find_brick");
  find_palette = palette_combo("find_palette", "Any palette");
  with_brick = brick_combo(images, "with_brick");
  with_palette = palette_combo("with_palette", "Keep the palette");
  auto* find_label = new QLabel(QStringLiteral("&Find:"));
  auto* with_label = new QLabel(QStringLiteral("&Replace with:"));
  // A label cannot take the focus itself; its Alt shortcut goes to the buddy.
  find_label->setBuddy(find_brick);
  with_label->setBuddy(with_brick);
  grid->addWidget(find_label, 0, 0);
  grid->addWidget(find_brick, 0, 1);
  grid->addWidget(find_palette, 0, 2);
  grid->addWidget(with_label, 1, 0);
  grid->addWidget(with_brick, 1, 1);
  grid->addWidget(with_palette, 1, 2);

  auto* scope = new QGroupBox(QStringLiteral("Replace on"));
  auto* scope_row = new QHBoxLayout(scope);
  this_board = new QRadioButton(QStringLiteral("&This board"));
  every_board = new QRadioButton(QStringLiteral("&Every board"));
  this_board->setObjectName(QStringLiteral("this_board"));
  every_board->setObjectName(QStringLiteral("every_board"));
  // Radio buttons under one parent exclude each other, so request() needs to read only
  // every_board.
  this_board->setChecked(true);
  scope_row->addWidget(this_board);
  scope_row->addWidget(every_board);
  scope_row->addStretch();
  column->addWidget(scope);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);

  // The starting choices are set before the signals are connected, so they do not each redraw a
  // row's icons; the two direct calls after the connections do it once per row.
  select(find_brick, find_palette, find);
  select(with_brick, with_palette, with);
  const auto follow_find = [this] { follow(find_brick, find_palette); };
  const auto follow_with = [this] { follow(with_brick, with_palette); };
  connect(find_brick, &QComboBox::currentIndexChanged, this, follow_find);
  connect(find_palette, &QComboBox::currentIndexChanged, this, follow_find);
  connect(with_brick, &QComboBox::currentIndexChanged, this, follow_with);
  connect(with_palette, &QComboBox::currentIndexChanged, this, follow_with);
  follow_find();
  follow_with();

  // Row by row, as the dialog reads.
  setTabOrder(find_brick, find_palette);
  setTabOrder(find_palette, with_brick);
  setTabOrder(with_brick, with_palette);
  setTabOrder(with_palette, this_board);
  setTabOrder(this_board, every_board);
  setTabOrder(every_board, buttons->button(QDialogButtonBox::Ok));
  setTabOrder(buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel));
  find_brick->setFocus();
}

void ReplaceBricksDialog::follow(QComboBox* bricks, QComboBox* palette) {
  // Disabling leaves the palette's index alone, so going back to a colourable brick finds the
  // earlier choice again.
  palette->setEnabled(colourable(bricks->currentIndex()));
  // The colourable bricks are shown in the row's palette; in the first one
  // when the row names none.
  const int shown = std::max(0, palette->currentIndex() - 1);
  // Only the colourable entries depend on the palette; the others keep the icons they were built
  // with. Changing an icon does not change the current index, so this does not set off follow()
  // again.
  for (int entry = 1; entry <= colourable_slots; ++entry) bricks->setItemIcon(entry, brick_icon(images_, entry, shown));
}

ReplaceRequest ReplaceBricksDialog::request() const {
  // A palette left unset stands for "Any palette" in the first brick and for "Keep the palette" in
  // the second.
  return {chosen(find_brick, find_palette), chosen(with_brick, with_palette), every_board->isChecked()};
}

std::optional<ReplaceRequest> run_replace_bricks_dialog(QWidget* parent, const BrickImages& images, Brick find,
                                                        Brick with) {
  ReplaceBricksDialog dialog(images, find, with, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.request();
}
