// The Bonus Flags, PDB name and About dialogs on real widgets, driven with
// mouse clicks and keys.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/main_window_fixture.h"

#include "board/board_set.h"
#include "document/board_document.h"
#include "platform/scripted_platform.h"
#include "commands/environment.h"
#include "dialogs/dialogs.h"
#include "qt_platform/qt_platform.h"
#include "window/main_window.h"
#include "tests/modal_support.h"

namespace {

const char* const flag_labels[8] = {"50 Points",      "Decelerate", "Clone",        "Permeate",
                                    "Enlarge Paddle", "Extra Life", "Extra Points", "Detonate"};

QPushButton* button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Key presses for each character; QTest's helpers know ASCII only.
void type(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(w, ch.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
  }
}

// Runs `act` on the modal dialog that the coming call opens. A dialog the
// action leaves open is ended with a failure, so that no test can hang.
void on_modal(std::function<void(QDialog*)> act) {
  when_modal([act](QWidget* modal) {
    QPointer<QDialog> d = qobject_cast<QDialog*>(modal);
    if (!d) {
      ADD_FAILURE() << "the modal window is no dialog";
      modal->close();
      return;
    }
    act(d);
    if (d && d->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      d->done(0);
    }
  });
}

// The Bonus Flags dialog is the main window's; the modal dialogs are run
// for a plain window of the test's own.
class DialogsTest : public MainWindowFixture {
 protected:
  platform::ScriptedBackend& ui = script;
  QWidget owner;

  void SetUp() override {
    MainWindowFixture::SetUp();
    owner.show();
  }

  // Blank boards with these flags, as loaded: no step, no mark; the board
  // at `current` is current.
  void boards_with_flags(const std::vector<std::uint8_t>& flags, int current) {
    std::vector<Board> boards;
    for (const std::uint8_t f : flags) {
      Board b;
      std::memset(&b, 0xFF, sizeof b);
      b.bonus_flags = f;
      boards.push_back(b);
    }
    doc().replace(boards);
    doc().go_to(current);
  }
  void board_with_flags(std::uint8_t flags) { boards_with_flags({flags}, 0); }
  void open_flags_dialog() { w->open_flags_dialog(); }
  QPointer<FlagsDialog> flags_dialog() { return w->flags_dialog(); }
  // A dialog that is done deletes itself once the event loop turns, as it
  // does before the user's next key or click.
  bool flags_dialog_gone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return flags_dialog().isNull();
  }
  QCheckBox* box(int i) { return flags_dialog()->findChild<QCheckBox*>(QStringLiteral("flag%1").arg(i)); }
  // A click on the box itself, not on the empty room right of its label.
  void click_box(int i) { QTest::mouseClick(box(i), Qt::LeftButton, {}, QPoint(6, box(i)->height() / 2)); }
  std::uint8_t shown_flags() {
    std::uint8_t f = 0;
    for (int i = 0; i < 8; ++i)
      if (box(i)->isChecked()) f |= static_cast<std::uint8_t>(1u << i);
    return f;
  }
};

// --- Bonus Flags ----------------------------------------------------------

TEST_F(DialogsTest, FlagsDialogHasItsBoxesAndButtonsInTabOrder) {
  board_with_flags(0);
  open_flags_dialog();
  ASSERT_TRUE(flags_dialog());
  EXPECT_EQ(flags_dialog()->windowTitle(), "Bonus Flags");
  EXPECT_EQ(flags_dialog()->parentWidget(), w.get());
  EXPECT_FALSE(flags_dialog()->isModal());
  EXPECT_TRUE(flags_dialog()->isVisible());

  std::vector<QWidget*> expected;
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(box(i), nullptr);
    EXPECT_EQ(box(i)->text(), flag_labels[i]);
    expected.push_back(box(i));
  }
  expected.push_back(button(flags_dialog(), "&OK"));
  expected.push_back(button(flags_dialog(), "&Cancel"));
  ASSERT_NE(expected[8], nullptr);
  ASSERT_NE(expected[9], nullptr);
  EXPECT_EQ(flags_dialog()->focusWidget(), box(0));
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(expected[i]->nextInFocusChain(), expected[i + 1]) << i;
}

TEST_F(DialogsTest, FlagsDialogShowsEachSetBitAsACheckedBox) {
  for (const int flags : {0xFF, 0x00, 0x21, 0x80}) {
    SCOPED_TRACE(flags);
    board_with_flags(static_cast<std::uint8_t>(flags));
    open_flags_dialog();
    EXPECT_EQ(shown_flags(), flags);
    delete flags_dialog().data();
  }
}

TEST_F(DialogsTest, FlagsOkStoresAChangeAndMarksTheDocument) {
  board_with_flags(0x21);
  open_flags_dialog();
  QTest::mouseClick(button(flags_dialog(), "&OK"), Qt::LeftButton);
  EXPECT_TRUE(flags_dialog_gone());
  EXPECT_EQ(doc().current_board()->bonus_flags, 0x21);
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(ui.current_title, "Zelm-Ed");

  open_flags_dialog();
  click_box(0);  // 50 Points off
  click_box(1);  // Decelerate on
  EXPECT_EQ(shown_flags(), 0x22);
  QTest::mouseClick(button(flags_dialog(), "&OK"), Qt::LeftButton);
  EXPECT_TRUE(flags_dialog_gone());
  EXPECT_EQ(doc().current_board()->bonus_flags, 0x22);
  EXPECT_TRUE(doc().modified());
  EXPECT_EQ(ui.current_title, "Zelm-Ed *");
}

TEST_F(DialogsTest, FlagsDialogClosedWithoutOkStoresNothing) {
  const std::pair<const char*, std::function<void(QDialog*)>> ways[] = {
      {"Cancel", [](QDialog* d) { QTest::mouseClick(button(d, "&Cancel"), Qt::LeftButton); }},
      {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"close box", [](QDialog* d) { d->close(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    board_with_flags(0x21);
    open_flags_dialog();
    click_box(7);
    QPointer<QDialog> d = flags_dialog().data();
    close(d);
    EXPECT_TRUE(flags_dialog_gone());
    EXPECT_FALSE(d && d->isVisible());
    EXPECT_EQ(doc().current_board()->bonus_flags, 0x21);
    EXPECT_FALSE(doc().modified());
  }
}

TEST_F(DialogsTest, FlagsOkStoresIntoTheBoardCurrentWhenPressedAndShownInTheBoxes) {
  boards_with_flags({0x00, 0x0F}, 0);
  open_flags_dialog();
  click_box(1);
  // Next while the dialog is open: the boxes show the board now current, and
  // the tick made on the first board is not carried over.
  doc().go_to(1);
  EXPECT_EQ(shown_flags(), 0x0F);
  click_box(7);
  QTest::mouseClick(button(flags_dialog(), "&OK"), Qt::LeftButton);
  EXPECT_EQ(doc().board_at(0)->bonus_flags, 0x00);
  EXPECT_EQ(doc().board_at(1)->bonus_flags, 0x8F);
  EXPECT_TRUE(doc().modified());
}

TEST_F(DialogsTest, FlagsOkNeverWritesABoardTheBoxesDidNotShow) {
  boards_with_flags({0x00, 0x0F}, 1);
  open_flags_dialog();
  click_box(6);
  // The current board changes with no word to the dialog: OK stores nothing.
  {
    const QSignalBlocker quiet(&doc());
    doc().go_to(0);
  }
  QTest::mouseClick(button(flags_dialog(), "&OK"), Qt::LeftButton);
  EXPECT_EQ(doc().board_at(0)->bonus_flags, 0x00);
  EXPECT_EQ(doc().board_at(1)->bonus_flags, 0x0F);
  EXPECT_FALSE(doc().modified());
}

TEST_F(DialogsTest, FlagsDialogWithoutABoardShowsNothingSetAndStoresNothing) {
  doc().replace({});
  open_flags_dialog();
  EXPECT_EQ(shown_flags(), 0);
  click_box(2);
  QTest::mouseClick(button(flags_dialog(), "&OK"), Qt::LeftButton);
  EXPECT_TRUE(flags_dialog_gone());
  EXPECT_EQ(doc().current_board(), nullptr);
  EXPECT_FALSE(doc().modified());
}

TEST_F(DialogsTest, OpeningTheFlagsDialogAgainKeepsTheOneThatIsOpen) {
  board_with_flags(0x01);
  open_flags_dialog();
  QDialog* first = flags_dialog();
  click_box(3);
  open_flags_dialog();
  EXPECT_EQ(flags_dialog(), first);
  EXPECT_EQ(w->findChildren<QDialog*>().size(), 1);
  EXPECT_EQ(shown_flags(), 0x09);  // the boxes as the user left them
}

// --- Internal PDB Name? ---------------------------------------------------

TEST_F(DialogsTest, PdbNameDialogGivesTheTypedTextHoweverItEnds) {
  struct Case {
    const char* name;
    QString typed;
    std::function<void(QDialog*)> end;
    std::string result;
  };
  const auto ok = [](QDialog* d) { QTest::mouseClick(button(d, "&OK"), Qt::LeftButton); };
  const Case cases[] = {
      {"OK", "Castle", ok, "Castle"},
      {"close box", "Castle", [](QDialog* d) { d->close(); }, "Castle"},
      {"Enter", "Castle", [](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>(), Qt::Key_Return); }, "Castle"},
      {"empty", "", ok, ""},
      // Only what the name holds can be typed: 31 printable ASCII characters.
      {"characters a name cannot hold", QString::fromUtf8("Ch\u00e2teau \u20ac5\u00a0~"), ok, "Chteau 5~"},
      {"longer than a name", QString(40, 'n'), ok, std::string(31, 'n')},
      {"pasted, longer than a name",
       "",
       [](QDialog* d) {
         auto* edit = d->findChild<QLineEdit*>();
         QApplication::clipboard()->setText(QString(29, 'p') + "qrst");
         QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         QApplication::clipboard()->setText(QString::fromUtf8("\u00e9t\u00e9"));
         QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         QTest::mouseClick(button(d, "&OK"), Qt::LeftButton);
       },
       std::string(29, 'p') + "qr"},
      {"Escape cannot cancel",
       "Castle",
       [](QDialog* d) {
         QTest::keyClick(d->findChild<QLineEdit*>(), Qt::Key_Escape);
         EXPECT_TRUE(d->isVisible());
         QTest::mouseClick(button(d, "&OK"), Qt::LeftButton);
       },
       "Castle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    on_modal([&c](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Internal PDB Name?");
      auto* edit = d->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "");  // empty every time
      type(edit, c.typed);
      // The field shows what will be stored.
      if (!c.typed.isEmpty()) {
        EXPECT_EQ(edit->text().toStdString(), c.result);
      }
      c.end(d);
    });
    EXPECT_EQ(run_pdb_name_dialog(&owner, new_pdb_name_block), c.result);
  }
}

TEST_F(DialogsTest, PdbNameBlockThatCannotBeHadGivesTheMessageAndNoName) {
  Environment no_memory;
  no_memory.pdb_name_block = [] { return std::unique_ptr<PdbNameBlock>(); };
  on_modal([](QDialog* d) {
    type(d->findChild<QLineEdit*>(), "Castle");
    QTest::mouseClick(button(d, "&OK"), Qt::LeftButton);
  });
  EXPECT_EQ(run_pdb_name_dialog(&owner, no_memory.pdb_name_block), std::nullopt);
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Vuv is out of memory"});
}

// Export asks the Qt backend for the name: the dialog it opens is the main
// window's and takes its block as the window's environment makes it, for as
// long as that window is there.
TEST_F(DialogsTest, ThePdbNameDialogOfTheQtBackendTakesTheWindowsNameBlock) {
  stop();
  env.pdb_name_block = [] { return std::unique_ptr<PdbNameBlock>(); };
  start();
  const auto answer_castle = [](QWidget* window) {
    on_modal([window](QDialog* d) {
      EXPECT_EQ(d->parentWidget(), window);
      type(d->findChild<QLineEdit*>(), "Castle");
      QTest::mouseClick(button(d, "&OK"), Qt::LeftButton);
    });
  };
  answer_castle(w.get());
  EXPECT_EQ(platform::qt_backend().ask_pdb_name(), std::nullopt);
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Vuv is out of memory"});
  stop();
  answer_castle(nullptr);
  EXPECT_EQ(platform::qt_backend().ask_pdb_name(), std::optional<std::string>("Castle"));
  EXPECT_EQ(ui.errors.size(), 1u);
}

TEST_F(DialogsTest, PdbNameDialogIsOwnedByTheGivenWindow) {
  on_modal([this](QDialog* d) {
    EXPECT_EQ(d->parentWidget(), &owner);
    EXPECT_TRUE(d->isModal());
    d->close();
  });
  run_pdb_name_dialog(&owner, new_pdb_name_block);
}

// --- About Zelm-Ed ----------------------------------------------------------

TEST_F(DialogsTest, AboutDialogShowsItsTextAndClosesWithOkEnterOrTheCloseBox) {
  const std::pair<const char*, std::function<void(QDialog*)>> ways[] = {
      {"OK", [](QDialog* d) { QTest::mouseClick(button(d, "&OK"), Qt::LeftButton); }},
      {"Enter", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }},
      {"close box", [](QDialog* d) { d->close(); }},
      {"Escape does nothing",
       [](QDialog* d) {
         QTest::keyClick(d, Qt::Key_Escape);
         EXPECT_TRUE(d->isVisible());
         d->close();
       }},
  };
  for (const auto& [name, end] : ways) {
    SCOPED_TRACE(name);
    on_modal([this, &end](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "About Zelm-Ed");
      EXPECT_EQ(d->parentWidget(), &owner);
      auto* group = d->findChild<QGroupBox*>();
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->title(), "Zelm-Ed - The Zelmor Editor");
      auto* label = group->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      const QStringList lines = label->text().split('\n');
      ASSERT_EQ(lines.size(), 4);
      EXPECT_EQ(lines[0], "Create boards for The Zelmor for PalmOS devices.");
      EXPECT_EQ(lines[1], "");
      EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
      auto* ok = button(d, "&OK");
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(ok->isDefault());
      end(d);
    });
    run_about_dialog(&owner);
  }
}

}  // namespace
