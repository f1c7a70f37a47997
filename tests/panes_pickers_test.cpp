// The brick and palette pickers on real widgets: rows, frames and choices.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "panes/pickers.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"

namespace {

const QRgb green = qRgb(0, 255, 0);
const QRgb red = qRgb(255, 0, 0);

// Members are destroyed in reverse order, so the pickers go before the selections and images they
// were built with, and the scope ends before its backend.
struct PickerTest : ::testing::Test {
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  Selections selections;
  BrickImages images;
  std::unique_ptr<BrickPicker> bricks;
  std::unique_ptr<PalettePicker> swatches;

  // The images are loaded before the brick picker is built from them, and use_zoom comes after
  // both pickers exist because it resizes them through their pointers.
  void SetUp() override {
    images.load_bricks();
    bricks = std::make_unique<BrickPicker>(selections, images);
    swatches = std::make_unique<PalettePicker>(selections);
    use_zoom(4);
    bricks->show();
    swatches->show();
  }

  // The choices of a fresh start.
  void reset_selections() {
    selections.set_left_brick(1);
    selections.set_right_brick(0);
    selections.set_current_palette(0);
  }

  // A picker is a column of 14 rows, each 2 * z + 2 high: the picture plus a frame line above and
  // below. That makes 28 * z + 28 in all, and the width is 4 * z plus two frame lines. Zoom 4
  // gives 18 by 140 pixels in rows of 10.
  void use_zoom(int z) {
    selections.zoom = static_cast<std::uint8_t>(z);
    bricks->setFixedSize(4 * z + 2, 28 * z + 28);
    swatches->setFixedSize(4 * z + 2, 28 * z + 28);
  }

  // RGB32 keeps the top byte at 0xFF, so pixels compare directly with qRgb values.
  static QImage shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The colour of a row's whole frame, or 0 when its pixels differ.
  QRgb frame_colour(const QImage& img, int row) const {
    const int zoom = selections.zoom;
    const int h = 2 * zoom + 2;
    const int top = row * h;
    const int right = 4 * zoom + 1;
    const QRgb c = img.pixel(0, top);
    for (int x = 0; x <= right; ++x)
      if (img.pixel(x, top) != c || img.pixel(x, top + h - 1) != c) return 0;
    for (int y = top; y < top + h; ++y)
      if (img.pixel(0, y) != c || img.pixel(right, y) != c) return 0;
    // A uniform frame cannot be mistaken for the 0 of a mixed one: even black reads as 0xFF000000
    // in an RGB32 image.
    return c;
  }

  // Read from the widget's own palette, so the tests hold under whatever colours the desktop style
  // gives.
  QRgb background() const { return bricks->palette().color(QPalette::Base).rgb(); }
};

}  // namespace

TEST_F(PickerTest, PressesChooseTheRowUnderThePointer) {
  struct Case {
    int zoom, y, row;
  };
  // Mostly the first and last pixels of rows. At zoom 4 a row is 10 high, so y 9 ends row 0, 10
  // starts row 1 and 139 ends row 13. At zoom 12 it is 26 high, and 363 = 13 * 26 + 25 ends row
  // 13. At zoom 5 it is 12 high, so 36 starts row 3.
  const Case cases[] = {{4, 0, 0}, {4, 9, 0}, {4, 10, 1}, {4, 19, 1}, {4, 139, 13}, {12, 25, 0}, {12, 26, 1}, {12, 363, 13}, {5, 36, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " y " << c.y);
    use_zoom(c.zoom);
    reset_selections();
    QTest::mouseClick(bricks.get(), Qt::LeftButton, {}, QPoint(3, c.y));
    EXPECT_EQ(selections.left_brick, c.row);
    QTest::mouseClick(bricks.get(), Qt::RightButton, {}, QPoint(3, c.y));
    EXPECT_EQ(selections.right_brick, c.row);
  }
}

TEST_F(PickerTest, FramesFollowTheChoicesAndRedWinsASharedRow) {
  for (int z : {4, 9}) {
    SCOPED_TRACE(z);
    use_zoom(z);
    reset_selections();
    const int h = 2 * z + 2;
    QImage img = shot(*bricks);
    // After the reset the left brick is 1 and the right is 0: green marks the left button's choice
    // and red the right's.
    EXPECT_EQ(frame_colour(img, 1), green);
    EXPECT_EQ(frame_colour(img, 0), red);
    EXPECT_EQ(frame_colour(img, 2), background());

    // The y is row 3's upper frame line, which counts as part of the row. The left press comes
    // second and red still wins, so the order of the choices does not decide the colour.
    QTest::mouseClick(bricks.get(), Qt::RightButton, {}, QPoint(2, 3 * h));
    QTest::mouseClick(bricks.get(), Qt::LeftButton, {}, QPoint(2, 3 * h + 1));
    img = shot(*bricks);
    EXPECT_EQ(frame_colour(img, 3), red);
    EXPECT_EQ(frame_colour(img, 0), background());
    EXPECT_EQ(frame_colour(img, 1), background());
    // Moving one choice off a shared row leaves the other's frame there.
    QTest::mouseClick(bricks.get(), Qt::RightButton, {}, QPoint(2, 7 * h));
    img = shot(*bricks);
    EXPECT_EQ(frame_colour(img, 3), green);
    EXPECT_EQ(frame_colour(img, 7), red);
    // The frame never covers the image inside it.
    EXPECT_EQ(img.pixel(1, 3 * h + 1), images.image(3, 0).color(images.image(3, 0).pixelIndex(0, 0)) | 0xFF000000u);
    // The picture fills x 1 to 4 * z and the 2 * z lines below the top frame line, so this is its
    // last pixel, source pixel (15, 7) of a 16 by 8 image at either zoom. The alpha bits are set
    // to match what an RGB32 grab returns.
    EXPECT_EQ(img.pixel(4 * z, 3 * h + 2 * z), images.image(3, 0).color(images.image(3, 0).pixelIndex(15, 7)) | 0xFF000000u);
  }
}

TEST_F(PickerTest, BrickRowsShowTheImagesInPaletteZeroAfterStartUp) {
  // At zoom 12 a picture is 48 by 24 pixels, so each source pixel becomes a 3 by 3 square. That is
  // why the loops below divide x and y by 3.
  use_zoom(12);
  const QImage img = shot(*bricks);
  const int h = 26;
  // Row 0, the eraser, shows no image.
  for (int y = 1; y < 25; ++y)
    for (int x = 1; x < 49; ++x) ASSERT_EQ(img.pixel(x, y), background());
  for (int slot = 1; slot <= 13; ++slot)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x)
        ASSERT_EQ(img.pixel(1 + x, slot * h + 1 + y), images.image(slot, 0).pixel(x / 3, y / 3))
            << "slot " << slot;
  // Body grey 132, bevel grey 196, highlight white, outline black.
  EXPECT_EQ(img.pixel(1 + 3 * 3, 2 * h + 1 + 3 * 3), qRgb(132, 132, 132));
  // Source pixel (3, 0) of slot 2; the leading 1s step over the frame, and the factor 3 is the
  // enlargement.
  EXPECT_EQ(img.pixel(1 + 3 * 3, 2 * h + 1), qRgb(196, 196, 196));
  EXPECT_EQ(img.pixel(1, 2 * h + 1), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(1, 2 * h + 1 + 7 * 3), qRgb(0, 0, 0));
}

TEST_F(PickerTest, ChoosingAPaletteRecoloursTheBricksButNotTheBoard) {
  Board board = BoardSet().make_board();
  board.cell(0) = 0x12;
  QImage board_image = make_board_image(4);
  draw_board(board_image, 4, &board, images);
  const QImage board_before = board_image.copy();
  // Slot 10 is kept as a copy to show further down that its image is the same in palette 6, while
  // slots 1 to 8 take that palette's colour.
  const QImage fixed_before = images.image(10, 0).copy();

  // At zoom 4 rows are 10 high, so y 64 lies inside row 6, the swatch of palette 6.
  QTest::mouseClick(swatches.get(), Qt::LeftButton, {}, QPoint(5, 6 * 10 + 4));
  EXPECT_EQ(selections.current_palette, 6);
  // Delivers whatever events the choice left queued before the picker is grabbed.
  QCoreApplication::processEvents();
  const QImage img = shot(*bricks);
  EXPECT_EQ(img.pixel(1 + 5, 2 * 10 + 1 + 3), qRgb(0, 0, 102));  // body of slot 2
  for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(images.image(slot, 6).color(1), qRgb(0, 0, 102));
  EXPECT_EQ(images.image(10, 6), fixed_before);
  // Every cell keeps the palette of its own code.
  draw_board(board_image, 4, &board, images);
  EXPECT_EQ(board_image, board_before);
  EXPECT_EQ(frame_colour(shot(*swatches), 6), green);
  EXPECT_EQ(frame_colour(shot(*swatches), 0), background());
}

TEST_F(PickerTest, PressesOffTheSwatchesChangeNothing) {
  selections.set_current_palette(4);
  // Palettes fill rows 0 to 12, so row 13 has no swatch. The next press does hit a swatch, row 2,
  // but with the right button, and it is ignored as well.
  QTest::mouseClick(swatches.get(), Qt::LeftButton, {}, QPoint(5, 13 * 10 + 2));
  QTest::mouseClick(swatches.get(), Qt::RightButton, {}, QPoint(5, 2 * 10 + 2));
  EXPECT_EQ(selections.current_palette, 4);
  EXPECT_EQ(frame_colour(shot(*swatches), 4), green);
}

TEST_F(PickerTest, SwatchesShowEachPalettesSwatchColour) {
  use_zoom(7);
  const QImage img = shot(*swatches);
  const int h = 16;
  for (int i = 0; i < 13; ++i) {
    // A swatch shows entry 1 of its palette.
    const QRgb want = rgb_of(palettes[static_cast<std::size_t>(i)][1]);
    // The two opposite corners just inside the frame: at zoom 7 a row is 30 by 16, which leaves x
    // 1 to 28 and y 1 to 14.
    EXPECT_EQ(img.pixel(1, i * h + 1), want) << i;
    EXPECT_EQ(img.pixel(28, i * h + 14), want) << i;
  }
  EXPECT_EQ(frame_colour(img, 0), green);
  EXPECT_EQ(img.pixel(10, 13 * h + 5), background());
}

TEST_F(PickerTest, ARowWhoseImageFailedToLoadShowsTheBackground) {
  QTemporaryDir dir;
  for (int n = 1000; n <= 1012; ++n) {
    if (n != 1005)
      QFile::copy(QString("%1/resources/bricks/brick%2.bmp").arg(ZELM_SOURCE_DIR).arg(n), dir.filePath(QString("brick%1.bmp").arg(n)));
  }
  // The argument is a path prefix that the number and extension follow. SetUp has already loaded
  // the full set, so the blank rows below also show that a failed load does not leave the earlier
  // image in place.
  images.load_bricks(dir.filePath("brick").toStdString());
  const QImage img = shot(*bricks);
  // The one absent file, number 1005, supplies slots 6 to 8, so all three rows go blank together.
  for (int slot = 6; slot <= 8; ++slot) EXPECT_EQ(img.pixel(8, slot * 10 + 4), background()) << slot;
  EXPECT_EQ(img.pixel(8, 10 * 10 + 4), images.image(10, 0).pixel(8, 3));
}
