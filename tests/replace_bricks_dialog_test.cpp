// The Replace Bricks dialog on real widgets: the choices are made with keys
// and clicks as a user makes them, and the dialog's answer is what the
// choices shown say.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/modal_support.h"

#include "board/cell_codes.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "dialogs/replace_bricks_dialog.h"

// Readable failures: "find 3/5, with 1/-, every board".
void PrintTo(const Brick& b, std::ostream* os) {
  *os << b.entry << "/";
  if (b.palette) *os << *b.palette; else *os << "-";
}
void PrintTo(const ReplaceRequest& r, std::ostream* os) {
  *os << "find ";
  PrintTo(r.find, os);
  *os << ", with ";
  PrintTo(r.with, os);
  *os << (r.every_board ? ", every board" : ", this board");
}

namespace {

class ReplaceBricksDialogTest : public ::testing::Test {
 protected:
  BrickImages images;
  QWidget owner;

  void SetUp() override {
    images.load_bricks();
    owner.show();
  }

  // Runs the dialog for `find` and `with`; `act` answers it once it is up.
  // A dialog that `act` leaves open fails the test instead of hanging it.
  std::optional<ReplaceRequest> run(Brick find, Brick with, std::function<void(ReplaceBricksDialog*)> act) {
    when_modal([act](QWidget* modal) {
      QPointer<ReplaceBricksDialog> d = qobject_cast<ReplaceBricksDialog*>(modal);
      if (!d) {
        ADD_FAILURE() << "not the Replace Bricks dialog";
        if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
        return;
      }
      // Mnemonics reach the active window only, as a user's keys do.
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      act(d);
      if (d && d->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        d->reject();
      }
    });
    return run_replace_bricks_dialog(&owner, images, find, with);
  }
};

// Keys go where the user's would: to the widget that has the focus.
void key(QWidget* dialog, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(dialog->focusWidget(), k, mods);
}

// A button's mnemonic clicks it after a short show of the press.
bool clicked_by_mnemonic(QWidget* dialog, Qt::Key k, QRadioButton* button) {
  key(dialog, k, Qt::AltModifier);
  return QTest::qWaitFor([button] { return button->isChecked(); }, 2000);
}

QPushButton* dialog_button(QWidget* d, QDialogButtonBox::StandardButton which) {
  return d->findChild<QDialogButtonBox*>()->button(which);
}

TEST_F(ReplaceBricksDialogTest, KeysChooseBothBricksAndTheScopeInTabOrder) {
  QString focus_path[4];  // the names: the widgets go with the dialog
  QString title;
  const auto got = run({0, std::nullopt}, {2, 7}, [&](ReplaceBricksDialog* d) {
    title = d->windowTitle();
    focus_path[0] = d->focusWidget()->objectName();
    key(d, Qt::Key_Down, Qt::NoModifier, 3);  // Empty -> Brick 3
    key(d, Qt::Key_Tab);
    focus_path[1] = d->focusWidget()->objectName();
    key(d, Qt::Key_Down, Qt::NoModifier, 6);  // Any palette -> Palette 5
    key(d, Qt::Key_Tab);
    focus_path[2] = d->focusWidget()->objectName();
    key(d, Qt::Key_Up);  // Brick 2 -> Brick 1
    key(d, Qt::Key_Tab);
    focus_path[3] = d->focusWidget()->objectName();
    key(d, Qt::Key_Home);  // Palette 7 -> Keep the palette
    EXPECT_TRUE(clicked_by_mnemonic(d, Qt::Key_E, d->every_board));
    key(d, Qt::Key_Return);
  });
  EXPECT_EQ(title, "Replace Bricks");
  EXPECT_EQ(focus_path[0], "find_brick");
  EXPECT_EQ(focus_path[1], "find_palette");
  EXPECT_EQ(focus_path[2], "with_brick");
  EXPECT_EQ(focus_path[3], "with_palette");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (ReplaceRequest{{3, 5}, {1, std::nullopt}, true}));
}

TEST_F(ReplaceBricksDialogTest, MnemonicsReachTheRowsAndTheScope) {
  const auto got = run({1, 0}, {2, 0}, [](ReplaceBricksDialog* d) {
    key(d, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(d->focusWidget(), d->with_brick);
    key(d, Qt::Key_End);  // Brick 13
    EXPECT_TRUE(clicked_by_mnemonic(d, Qt::Key_E, d->every_board));
    EXPECT_TRUE(clicked_by_mnemonic(d, Qt::Key_T, d->this_board));
    key(d, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(d->focusWidget(), d->find_brick);
    QTest::mouseClick(dialog_button(d, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (ReplaceRequest{{1, 0}, {13, std::nullopt}, false}));
}

TEST_F(ReplaceBricksDialogTest, CancelAndEscapeGiveNothing) {
  const std::function<void(ReplaceBricksDialog*)> answers[] = {
      [](ReplaceBricksDialog* d) { key(d, Qt::Key_Escape); },
      [](ReplaceBricksDialog* d) {
        d->every_board->click();
        QTest::mouseClick(dialog_button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
      },
  };
  for (const auto& answer : answers) EXPECT_EQ(run({3, 1}, {4, 2}, answer), std::nullopt);
}

// What the dialog opens with, and what OK then gives: a palette only for a
// colourable brick, and none that does not exist.
TEST_F(ReplaceBricksDialogTest, OpensWithTheGivenBricksAndGivesPalettesOnlyToColourableOnes) {
  struct Case {
    Brick find, with;
    int find_index, find_palette_index, with_index, with_palette_index;
    bool find_palette_open, with_palette_open;
    ReplaceRequest expected;
  };
  const Case cases[] = {
      {{8, 12}, {1, std::nullopt}, 8, 13, 1, 0, true, true, {{8, 12}, {1, std::nullopt}}},
      {{0, std::nullopt}, {9, std::nullopt}, 0, 0, 9, 0, false, false, {{0, std::nullopt}, {9, std::nullopt}}},
      {{13, 4}, {0, 2}, 13, 5, 0, 3, false, false, {{13, std::nullopt}, {0, std::nullopt}}},
      {{20, 13}, {-1, -1}, 0, 0, 0, 0, false, false, {{0, std::nullopt}, {0, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "find " << c.find.entry << ", with " << c.with.entry);
    const auto got = run(c.find, c.with, [&](ReplaceBricksDialog* d) {
      EXPECT_EQ(d->find_brick->currentIndex(), c.find_index);
      EXPECT_EQ(d->find_palette->currentIndex(), c.find_palette_index);
      EXPECT_EQ(d->with_brick->currentIndex(), c.with_index);
      EXPECT_EQ(d->with_palette->currentIndex(), c.with_palette_index);
      EXPECT_EQ(d->find_palette->isEnabled(), c.find_palette_open);
      EXPECT_EQ(d->with_palette->isEnabled(), c.with_palette_open);
      EXPECT_TRUE(d->this_board->isChecked());
      key(d, Qt::Key_Return);
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.expected);
  }
}

TEST_F(ReplaceBricksDialogTest, ThePaletteChoiceClosesForAColourlessBrickAndKeepsItsChoice) {
  const auto got = run({3, 5}, {0, std::nullopt}, [](ReplaceBricksDialog* d) {
    key(d, Qt::Key_End);  // Brick 13 has fixed colours
    EXPECT_FALSE(d->find_palette->isEnabled());
    EXPECT_EQ(d->request().find, (Brick{13, std::nullopt}));
    key(d, Qt::Key_Home);  // Empty
    EXPECT_FALSE(d->find_palette->isEnabled());
    key(d, Qt::Key_Down);  // Brick 1
    EXPECT_TRUE(d->find_palette->isEnabled());
    EXPECT_EQ(d->request().find, (Brick{1, 5}));
    key(d, Qt::Key_Down, Qt::NoModifier, 8);  // Brick 9, colourless again
    key(d, Qt::Key_Return);
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->find, (Brick{9, std::nullopt}));
}

// The pictures: each brick as the board draws it, the colourable ones in the
// row's palette, and each palette as its swatch colour.
TEST_F(ReplaceBricksDialogTest, BrickPicturesFollowTheRowsPaletteAndSwatchesShowThePalettes) {
  ReplaceBricksDialog d(images, {1, std::nullopt}, {9, std::nullopt}, &owner);
  const auto centre_of_icon = [](QComboBox* combo, int item) {
    const QImage img = combo->itemIcon(item).pixmap(combo->iconSize()).toImage();
    return img.pixel(img.width() / 2, img.height() / 2);
  };
  const auto centre_of_brick = [&](int entry, int palette) {
    const DecodedCell cell = decode_cell(code_for_entry(entry, palette));
    const QImage& brick = images.image(cell.slot, palette);
    return brick.pixel(brick.width() / 2, brick.height() / 2);
  };
  for (int entry = 1; entry < picker_entries; ++entry)
    EXPECT_EQ(centre_of_icon(d.find_brick, entry), centre_of_brick(entry, 0)) << "entry " << entry;
  d.find_palette->setCurrentIndex(1 + 6);
  for (int entry = 1; entry < picker_entries; ++entry)
    EXPECT_EQ(centre_of_icon(d.find_brick, entry), centre_of_brick(entry, 6)) << "entry " << entry;
  // The other row keeps its own palette.
  EXPECT_EQ(centre_of_icon(d.with_brick, 1), centre_of_brick(1, 0));
  for (int p = 0; p < palette_count; ++p)
    EXPECT_EQ(centre_of_icon(d.with_palette, 1 + p), rgb_of(palettes[static_cast<std::size_t>(p)][1])) << p;
}

}  // namespace
