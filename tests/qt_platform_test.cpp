// The Qt backend of the platform layer, driven through its real dialogs: a
// zero-delay timer inspects the modal widget and answers it.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "tests/modal_support.h"

#include "qt_platform/qt_platform.h"

namespace {


// Drives the Qt backend through real dialogs and checks both what each dialog shows and what the
// backend returns. The backend's calls block while their dialog runs, so a dialog test first hands
// when_modal a callback, then makes the call. The callback copies the dialog's state into the
// test's locals and presses a button or key to end it; the expectations on those copies follow
// once the call has returned. Values that must come from the dialog often start out different from
// the expected ones, so a callback that did not run shows up as a failure.
TEST(QtBackend, ErrorMessageHasTheErrorCaptionNoOwnerAndOneOkButton) {
  QString caption, text;
  // A non-null marker that is never dereferenced: the nullptr expected below can only come from
  // the callback's parentWidget() call.
  QWidget* owner = reinterpret_cast<QWidget*>(1);
  int buttons = 0;
  when_modal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    owner = box->parentWidget();
    buttons = static_cast<int>(box->buttons().size());
    // The click ends the box's modal loop and lets show_error return, so everything wanted from
    // the box is read before it.
    box->button(QMessageBox::Ok)->click();
  });
  platform::qt_backend().show_error("That's not a good file, chief.");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "That's not a good file, chief.");
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(buttons, 1);
}

// The Qt backend answers the platform's calls while it lives.
struct UseQtBackend {
  // Needed where a test goes through the free platform functions, such as ask_save_prompt, instead
  // of calling qt_backend() directly. Being tied to a scope, the installation is taken back on
  // every way out of the test.
  UseQtBackend() { platform::install(&platform::qt_backend()); }
  ~UseQtBackend() { platform::install(nullptr); }
};

// Pairs the button the callback clicks with the answer the platform call must then return.
struct PromptCase {
  QMessageBox::StandardButton press;
  platform::Answer answer;
};

TEST(QtBackend, SavePromptAsksWithNoAsTheDefault) {
  const UseQtBackend qt;
  const PromptCase cases[] = {{QMessageBox::Yes, platform::Answer::Yes},
                              {QMessageBox::No, platform::Answer::No},
                              {QMessageBox::Cancel, platform::Answer::Cancel}};
  for (const PromptCase& c : cases) {
    QString caption, text;
    // Both pointers are only compared with each other after the call, not dereferenced, because
    // the box need not exist any more by then.
    QAbstractButton* default_button = nullptr;
    QAbstractButton* no_button = nullptr;
    QMessageBox::StandardButtons buttons;
    // Starts as an icon the prompt must not have, so NoIcon has to be read from the box.
    QMessageBox::Icon icon = QMessageBox::Question;
    when_modal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      default_button = box->defaultButton();
      no_button = box->button(QMessageBox::No);
      buttons = box->standardButtons();
      icon = box->icon();
      box->button(c.press)->click();
    });
    EXPECT_EQ(platform::ask_save_prompt(), c.answer);
    EXPECT_EQ(caption, "Uh, chief...");
    EXPECT_EQ(text, "Save current board set first?");
    EXPECT_EQ(default_button, no_button);
    // The platform's own three buttons, and no icon.
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
  }
  // Escape answers Cancel.
  when_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(platform::ask_save_prompt(), platform::Answer::Cancel);
}

// Any question: its answers in order with their keys, the default on Enter,
// Escape's answer, and an answer's key (Alt and its letter).
TEST(QtBackend, AQuestionGivesTheIndexOfTheAnswerByButtonEnterEscapeAndKey) {
  // Each row gives text, caption, answers, the default's index, Escape's index and, in the first
  // row only, the question mark. In the last row Return must give 2, Escape 0 and Alt+M 1, so the
  // three ways of answering cannot be mistaken for each other.
  const platform::Question questions[] = {
      {"Recover them?", "Zelm-Ed", {"&Yes", "&No"}, 0, 1, true},
      {"castle.zbd was changed. Reload it?", "File Changed", {"&Reload", "&Keep Mine"}, 1, 1},
      {"Which one?", "Pick", {"&Left", "&Middle", "&Right"}, 2, 0},
  };
  // A question is asked once for Return, once for Escape and once per answer: five times for the
  // row with three answers.
  for (const platform::Question& question : questions) {
    SCOPED_TRACE(question.text);
    QString caption, text, default_text;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    when_modal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      // A box without a default button yields an empty string, which then fails the comparison
      // with the default answer's text.
      default_text = box->defaultButton() ? box->defaultButton()->text() : QString();
      // Searching by answer makes the check independent of the order in which the box lists its
      // buttons. The texts are compared with their ampersands, and a missing button leaves the
      // list too short.
      for (const std::string& answer : question.answers)
        for (QAbstractButton* b : box->buttons())
          if (b->text() == QString::fromStdString(answer)) texts << b->text();
      QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(platform::qt_backend().ask(question), question.default_answer);
    EXPECT_EQ(caption.toStdString(), question.caption);
    EXPECT_EQ(text.toStdString(), question.text);
    EXPECT_EQ(icon, question.question_mark ? QMessageBox::Question : QMessageBox::NoIcon);
    EXPECT_EQ(texts.size(), static_cast<qsizetype>(question.answers.size()));
    EXPECT_EQ(default_text.toStdString(), question.answers[static_cast<std::size_t>(question.default_answer)]);

    when_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(platform::qt_backend().ask(question), question.escape_answer);

    for (std::size_t i = 0; i < question.answers.size(); ++i) {
      // Index 0 is the ampersand, so "&Keep Mine" gives 'K'.
      const char letter = question.answers[i][1];
      when_modal([letter](QWidget* modal) {
        // Through the box's platform window once it is active, as the
        // desktop delivers keys, so that the buttons' shortcuts see them.
        if (!QTest::qWaitForWindowActive(modal)) static_cast<QDialog*>(modal)->reject();
        // Relies on capital letters and on Qt's letter keys being consecutive: 'M' - 'A' is 12,
        // and Key_A + 12 is Key_M.
        QTest::keyClick(modal->windowHandle(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        // If the key leaves the box open, this closes it after half a second so that ask returns
        // instead of blocking the run. With the box as context object, the timer is dropped when
        // the box is destroyed first.
        QTimer::singleShot(500, modal, [modal] { static_cast<QDialog*>(modal)->reject(); });
      });
      EXPECT_EQ(platform::qt_backend().ask(question), static_cast<int>(i)) << "Alt+" << letter;
    }
  }
}

TEST(QtBackend, ExportChooserShowsItsFiltersTitleAndGivesTheChosenFilter) {
  QTemporaryDir dir;
  platform::FileRequest r;
  r.mode = platform::FileRequest::Mode::Save;
  r.filters = {{"Binary File (.bin)", "*.bin"}, {"Palm Database (.pdb)", "*.pdb"}};
  r.default_extension = "bin";
  r.title = "Export";
  // The trailing slash makes this a folder with no file name, which is why the name field is
  // expected to be empty.
  r.start = dir.path().toStdString() + "/";
  QString title, first_filter, typed;
  QStringList filters;
  when_modal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    first_filter = dialog->selectedNameFilter();
    // This is the object name inside Qt's own file dialog; a native desktop dialog would have no
    // such child.
    auto* kinds = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->count(), 2);
    EXPECT_EQ(kinds->itemText(0), "Binary File (.bin)");
    EXPECT_EQ(kinds->itemText(1), "Palm Database (.pdb)");
    typed = dialog->findChild<QLineEdit*>()->text();
    EXPECT_EQ(dialog->defaultSuffix(), "bin");
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(dir.path()).absolutePath());
    // Moves the combo box from index 0 to 1. It has to happen before Return accepts the dialog.
    QTest::keyClick(kinds, Qt::Key_Down);  // the user picks the second kind
    QLineEdit* name = dialog->findChild<QLineEdit*>();
    name->setText("levels");
    QTest::keyClick(name, Qt::Key_Return);
  });
  auto choice = platform::qt_backend().choose_file(r);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(title, "Export");
  EXPECT_EQ(filters.size(), 2);
  EXPECT_EQ(first_filter, "Binary File (.bin)");
  EXPECT_TRUE(typed.isEmpty());  // no name is proposed
  // The filter is counted from one, so combo index 1 is reported as 2.
  EXPECT_EQ(choice->filter, 2);
  // A name typed without an extension takes the chosen kind's.
  EXPECT_EQ(QFileInfo(QString::fromStdString(choice->path)).fileName(), "levels.pdb");
}

// Saving, the chooser takes no name in a folder that does not exist: it says
// so and stays open. A name in an existing folder is taken.
TEST(QtBackend, SaveChooserRefusesAFolderThatDoesNotExist) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  platform::FileRequest r;
  r.mode = platform::FileRequest::Mode::Save;
  r.filters = {{"Zelmor Boards (.zbd)", "*.zbd"}};
  r.default_extension = "zbd";
  r.start = dir.path().toStdString() + "/";

  QString caption, text;
  bool stayed_open = false;
  when_modal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("gone/castle");
    // Registered before Return is pressed, because the refusal box opens while that key is being
    // handled. The dialog pointer is captured by value, as it is a local of the outer callback.
    when_modal([&, dialog](QWidget* shown) {
      auto* box = qobject_cast<QMessageBox*>(shown);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
      // Deferred to the event loop so the click can finish first; only then does the dialog's
      // visibility tell whether it survived the refusal. Rejecting it afterwards lets choose_file
      // return without a choice.
      QTimer::singleShot(0, [&, dialog] {
        stayed_open = dialog->isVisible();
        dialog->reject();
      });
    });
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_FALSE(platform::qt_backend().choose_file(r).has_value());
  EXPECT_TRUE(stayed_open);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "That folder doesn't exist, chief.\n\n" + QDir::toNativeSeparators(dir.filePath("gone")));

  // The same request again with the folder made above: "sub/castle" is accepted and gains the
  // default extension, giving "sub/castle.zbd".
  when_modal([](QWidget* modal) {
    auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("sub/castle");
    QTest::keyClick(name, Qt::Key_Return);
  });
  const auto choice = platform::qt_backend().choose_file(r);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(QString::fromStdString(choice->path), dir.filePath("sub/castle.zbd"));
}

TEST(QtBackend, OpenChooserTakesExistingFilesOnlyAndCancelGivesNothing) {
  platform::FileRequest r;
  r.mode = platform::FileRequest::Mode::Open;
  r.filters = {{"Zelmor Boards (.zbd)", "*.zbd"}};
  r.default_extension = "zbd";
  // Starts as a different mode, so ExistingFile must have been read from the dialog.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  when_modal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    mode = dialog->fileMode();
    dialog->reject();
  });
  EXPECT_FALSE(platform::qt_backend().choose_file(r).has_value());
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

TEST(QtBackend, TitleIsTheMainWindowsAndDisplayNamesDropTheFolder) {
  QMainWindow w;
  platform::qt_backend().main_window = &w;
  platform::qt_backend().set_title("Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(w.windowTitle(), "Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(platform::qt_backend().title(), "Zelm-Ed  -  castle.zbd *");
  EXPECT_EQ(platform::qt_backend().display_name("/home/ann/levels/castle.zbd"), "castle.zbd");
  // The backend outlives this test and holds a plain pointer to the local window, so the pointer
  // is cleared before the window is destroyed.
  platform::qt_backend().main_window = nullptr;
}

}  // namespace
