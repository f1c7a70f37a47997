// The board pane on a real widget: drawing cells in their own palettes,
// painting with the mouse and the hit test at several zooms.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <array>
#include <memory>

#include "board/board_set.h"
#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "panes/board_pane.h"
#include "panes/overview.h"
#include "pane_tools/tool_box.h"
#include "drawing/brick_images.h"
#include "pane_tools/selections.h"
#include "platform/scripted_platform.h"
#include "document/board_document.h"
#include "tests/board_pane_fixture.h"

namespace {

// Counts the paints a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The colour pixel (x, y) of a brick shows in a palette.
QRgb brick_colour(const BrickImages& images, int slot, int palette, int x, int y) {
  const QImage& img = images.loaded(slot);
  if (slot > colourable_slots) return img.pixel(x, y) | 0xFF000000u;
  const int i = img.pixelIndex(x, y);
  return i == 4 ? qRgb(0, 0, 0) : rgb_of(palettes[static_cast<std::size_t>(palette)][static_cast<std::size_t>(i)]);
}

struct BoardPaneTest : BoardPaneFixture {
  void SetUp() override {
    BoardPaneFixture::SetUp();
    doc.new_blank();
  }
  void TearDown() override { pane.reset(); }

  Board* current_board() { return doc.current_board(); }
  const QImage& board_image() const { return pane->board_image(); }

  std::array<CellCode, board_cells> cells() { return current_board()->cells_by_column(); }

  // Expects every pixel of cell (column, row) to show `slot` in `palette`.
  void expect_cell(int column, int row, int slot, int palette) {
    const int z = selections.zoom;
    for (int y = 0; y < 2 * z; ++y)
      for (int x = 0; x < 4 * z; ++x) {
        const QRgb want = slot ? brick_colour(images, slot, palette, x * 4 / z, y * 4 / z) : qRgb(255, 255, 255);
        ASSERT_EQ(board_image().pixel(column * 4 * z + x, row * 2 * z + y), want)
            << "cell " << column << "," << row << " pixel " << x << "," << y;
      }
  }
};

}  // namespace

TEST_F(BoardPaneTest, PressHitsTheCellUnderThePointer) {
  struct Case {
    int zoom, x, y;
    int column, row;  // -1: no cell
  };
  const Case cases[] = {
      {4, 128, 88, 8, 11}, {4, 143, 95, 8, 11}, {4, 0, 1, 0, 0},      {4, 128, 96, -1, -1}, {4, 139, 139, -1, -1},
      {12, 47, 23, 0, 0},  {12, 48, 24, 1, 1},  {12, 431, 287, 8, 11}, {12, 200, 288, -1, -1}, {5, 19, 9, 0, 0},
      {5, 20, 10, 1, 1},   {7, 251, 167, 8, 11},
  };
  // (0, 0) would be taken for "no position" and sent to the middle.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.x << "," << c.y);
    doc.new_blank();
    use_zoom(c.zoom);
    QTest::mousePress(pane.get(), Qt::LeftButton, {}, QPoint(c.x, c.y));
    QTest::mouseRelease(pane.get(), Qt::LeftButton, {}, QPoint(c.x, c.y));
    const auto after = cells();
    for (int i = 0; i < board_cells; ++i) {
      const bool hit = c.column >= 0 && i == c.column * board_rows + c.row;
      EXPECT_EQ(after[static_cast<std::size_t>(i)], hit ? code_for_entry(1, 0) : empty_cell) << "cell " << i;
    }
  }
}

TEST_F(BoardPaneTest, ButtonsPaintTheirBricksAndLeftWinsInAMove) {
  selections.set_left_brick(3);
  selections.set_right_brick(10);
  selections.set_current_palette(2);
  QTest::mousePress(pane.get(), Qt::RightButton, {}, QPoint(1, 1));
  EXPECT_EQ(current_board()->cell(0), 0x08);
  mouse::move(pane.get(), QPoint(17, 1), Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(current_board()->cell(1 * board_rows), 0x12 + 16 * 2);
  mouse::move(pane.get(), QPoint(33, 1), Qt::RightButton);
  EXPECT_EQ(current_board()->cell(2 * board_rows), 0x08);
  mouse::move(pane.get(), QPoint(49, 1), Qt::NoButton);
  EXPECT_EQ(current_board()->cell(3 * board_rows), empty_cell);
  QTest::mousePress(pane.get(), Qt::MiddleButton, {}, QPoint(65, 1));
  EXPECT_EQ(current_board()->cell(4 * board_rows), empty_cell);
}

TEST_F(BoardPaneTest, ADragLeavingThePaneNeverWrapsOntoTheGrid) {
  const auto before = cells();
  for (QPoint at : {QPoint(-1, 5), QPoint(5, -1), QPoint(-65536 + 5, 5), QPoint(5, -65536 + 5), QPoint(65536 + 5, 5)})
    mouse::move(pane.get(), at, Qt::LeftButton);
  EXPECT_EQ(cells(), before);
  EXPECT_FALSE(doc.modified());
}

TEST_F(BoardPaneTest, AChangeMarksTheDocumentOnceAndShowsAtOnce) {
  PaintCounter counter;
  pane->installEventFilter(&counter);
  // The eraser over an empty cell changes nothing.
  QTest::mousePress(pane.get(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_FALSE(doc.modified());
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(counter.paints, 0);

  QTest::mousePress(pane.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(counter.paints, 1);  // shown before any event is processed
  mouse::move(pane.get(), QPoint(20, 5), Qt::LeftButton);
  mouse::move(pane.get(), QPoint(20, 6), Qt::LeftButton);  // same cell, same code: nothing drawn
  EXPECT_EQ(counter.paints, 2);
  EXPECT_TRUE(doc.modified());
  pane->removeEventFilter(&counter);
  EXPECT_EQ(pane->grab().toImage().pixel(16, 0), brick_colour(images, 1, 0, 0, 0));
}

TEST_F(BoardPaneTest, TheBrushCountsOnlyRealChanges) {
  // A click of the left button on cell (column, row) at 100%, with `entry`
  // on the button; the steps it added.
  const auto click = [&](int column, int row, int entry) {
    selections.set_left_brick(entry);
    const int before = doc.history().count();
    const QPointF at(column * 16 + 8, row * 8 + 4);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, pane->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(pane.get(), &e);
    }
    return doc.history().count() - before;
  };
  current_board()->cell(0) = 0x01;  // no image, yet a different code
  EXPECT_EQ(click(0, 0, 0), 1);
  EXPECT_EQ(current_board()->cell(0), empty_cell);
  selections.set_current_palette(4);
  current_board()->cell(1) = 0x10 + 16 * 3;  // the same kind in another palette
  EXPECT_EQ(click(0, 1, 1), 1);
  EXPECT_EQ(current_board()->cell(1), 0x10 + 16 * 4);
  EXPECT_EQ(click(0, 1, 1), 0);
  selections.set_current_palette(12);
  EXPECT_EQ(click(0, 2, 8), 1);
  EXPECT_EQ(current_board()->cell(2), 0xDA);
  const auto before = cells();
  EXPECT_EQ(click(9, 0, 1), 0);
  EXPECT_EQ(click(0, 12, 1), 0);
  EXPECT_EQ(click(-1, 0, 1), 0);
  EXPECT_EQ(cells(), before);
  EXPECT_TRUE(doc.modified());
}

TEST_F(BoardPaneTest, CellsShowTheirOwnPaletteAndTheImagesComeBack) {
  // At 125% and 175% some source lines and columns repeat more than others.
  for (int z : {4, 5, 7, 12}) {
    SCOPED_TRACE(z);
    current_board()->cell(0 * board_rows) = 0x11 + 16 * 2;   // slot 2, palette 2
    current_board()->cell(1 * board_rows) = 0x18 + 16 * 3;   // slot 6, palette 3
    current_board()->cell(2 * board_rows) = 0x1A + 16 * 12;  // slot 8, palette 12
    current_board()->cell(3 * board_rows) = 0x10 + 16 * 7;   // slot 1, the current palette
    current_board()->cell(4 * board_rows) = 0x0C;            // slot 13, fixed colours
    current_board()->cell(5 * board_rows) = 0xE1;            // palette 13 names none: empty
    current_board()->cell(6 * board_rows) = 0xFA;            // palette 14 likewise
    current_board()->cell(7 * board_rows) = 0x05;            // colourless without image
    current_board()->cell(8 * board_rows) = 0x35;            // kind without image
    selections.set_current_palette(7);
    use_zoom(z);
    expect_cell(0, 0, 2, 2);
    expect_cell(1, 0, 6, 3);
    expect_cell(2, 0, 8, 12);
    expect_cell(3, 0, 1, 7);
    expect_cell(4, 0, 13, -1);
    for (int column = 5; column <= 8; ++column) expect_cell(column, 0, 0, 0);
    for (int slot = 1; slot <= 8; ++slot)
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(images.image(slot, 7).color(i), rgb_of(palettes[7][static_cast<std::size_t>(i)]));
    EXPECT_EQ(current_board()->cell(5 * board_rows), 0xE1);
  }
}

TEST_F(BoardPaneTest, PaneShowsTheImageAndTheBackgroundBelowIt) {
  use_zoom(6);
  doc.paint(cell_number({8, 11}), code_for_entry(9, 0), doc.begin_stroke());
  const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(216, 196));
  EXPECT_EQ(shown.copy(0, 0, 216, 144), board_image());
  const QRgb background = pane->palette().color(QPalette::Base).rgb();
  EXPECT_EQ(shown.pixel(0, 144), background);
  EXPECT_EQ(shown.pixel(215, 195), background);
}

TEST_F(BoardPaneTest, WithoutABoardEverythingIsWhiteAndNothingPaints) {
  current_board()->cell(0) = 0x10;
  pane->redraw_board();
  doc.replace({});
  pane->redraw_board();
  QImage white(board_image().size(), QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(board_image(), white);
  QTest::mousePress(pane.get(), Qt::LeftButton, {}, QPoint(5, 5));
  mouse::move(pane.get(), QPoint(25, 5), Qt::LeftButton);
  EXPECT_EQ(board_image(), white);
  EXPECT_FALSE(doc.modified());
}

TEST_F(BoardPaneTest, AFailedImageKeepsTheOldOne) {
  // A pane whose image for 200% cannot be had.
  pane = std::make_unique<BoardPane>(doc, images, selections, tools,
                                     [](int z) { return z == 8 ? QImage() : make_board_image(z); });
  use_zoom(4);
  EXPECT_FALSE(pane->set_zoom(8));
  EXPECT_EQ(board_image().size(), QSize(144, 96));
}

TEST_F(BoardPaneTest, NoImageAtCreationTellsTheUserAndEndsTheLoop) {
  BoardPane failed(doc, images, selections, tools, [](int) { return QImage(); });
  EXPECT_EQ(ui.errors, std::vector<std::string>{msg_out_of_memory});
  EXPECT_TRUE(failed.image_failed());
  QEventLoop loop;
  QTimer::singleShot(5000, &loop, [&] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 0);
  // Drawing and painting find no image and draw nothing.
  failed.redraw_board();
  EXPECT_TRUE(doc.paint(0, 0x10, doc.begin_stroke()));
  EXPECT_TRUE(failed.board_image().isNull());
}

// The overview follows the document itself, with no window to tell it: a
// board added or taken away, another board current, an undo.
TEST_F(BoardPaneTest, TheOverviewFollowsTheDocumentOnItsOwn) {
  Overview o(doc, images, nullptr);
  ASSERT_EQ(o.model->rowCount(), 1);
  doc.append_board();
  EXPECT_EQ(o.model->rowCount(), 2);
  EXPECT_EQ(o.model->current, 1);
  doc.go_to(0);
  EXPECT_EQ(o.model->current, 0);
  doc.undo();
  EXPECT_EQ(o.model->rowCount(), 1);
  doc.new_blank();
  EXPECT_EQ(o.model->current, 0);
}
