// File > Import Boards on the real window: the chooser, the picker (driven
// with real clicks and keys), the boards put in after the current board as
// one step that undo takes back to the exact bytes; files that cannot be
// had, the file's limit and Cancel, each leaving the set as it was. And the
// recovery copy, which holds a step on several boards.
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/import_boards_dialog.h"
#include "document/pack_edits.h"
#include "files/board_block.h"
#include "files/board_blocks.h"
#include "files/pdb_export.h"
#include "keeping/recovery_hooks.h"
#include "tests/main_window_fixture.h"
#include "tests/modal_support.h"
#include "window/commands.h"
#include "window/file_commands.h"

namespace {

// A board told apart by `k` in both header bytes and a few cells.
Board board_of(int k) {
  // The cell loop runs k % 9 + 1 times, so a board gets one to nine cells: for k = 100 that is
  // two, at (500 + 0) and (500 + 13) modulo board_cells, holding 0x10 and 0x11. The casts keep the
  // low byte, so 100 * 7 = 700 is stored as 188. `reserved` alone tells boards apart for k from 0
  // to 255, which is why no two numbers in one test may differ by 256.
  Board b = BoardSet().make_board();
  b.reserved = static_cast<std::uint8_t>(k);
  b.bonus_flags = static_cast<std::uint8_t>(k * 7);
  for (int i = 0; i <= k % 9; ++i) b.cell((k * 5 + i * 13) % board_cells) = static_cast<std::uint8_t>(0x10 + i % 13);
  return b;
}

std::vector<Board> boards_of(const std::vector<int>& ks) {
  std::vector<Board> boards;
  for (int k : ks) boards.push_back(board_of(k));
  return boards;
}

// The same numbers as in boards_of() give the same boards here, as the blocks that
// board_set_bytes() and import_boards() take. A test can so write its file from blocks and state
// the set it expects from boards.
BoardBlocks blocks_of(const std::vector<int>& ks) {
  BoardBlocks blocks;
  for (int k : ks) blocks.push_back(block_of_board(board_of(k)));
  return blocks;
}

// Binary mode keeps Windows from turning line feeds into CR LF, which would alter a board file.
// The stream closes on return, so the bytes are in the file before an import opens it.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What a test does in the picker before it closes it.
using PickerHands = std::function<void(ImportBoardsDialog&)>;

// The cases share one pattern: write a file into the fixture's temporary folder, set the document
// up, run the command with import_from(), then compare saved_bytes() with a set built from board
// numbers. Document numbers start at 100 and those in the imported files are small, so a board's
// origin shows in a mismatch.
class ImportBoardsTest : public MainWindowFixture {
 protected:
  std::string file(const char* name) { return dir.filePath(name).toStdString(); }

  // The set 100..104 at its board 1, nothing to undo.
  void five_boards() {
    // The history is cleared last, so that neither replacing the boards nor moving to board 1
    // counts as a step. The cases rely on this when they expect a count of 0 or exactly 1.
    doc().replace(boards_of({100, 101, 102, 103, 104}));
    doc().go_to(1);
    doc().history().clear();
  }

  // Runs File > Import Boards on `path`; `hands` work the picker when it
  // shows (the test fails when it does not, and when it shows unasked).
  // Whatever the hands leave open is cancelled.
  void import_from(const std::string& path, PickerHands hands) {
    // The chooser's answer and the handler for the picker must both be in place before the action
    // is triggered: a modal dialog runs its own event loop, and code after the trigger could not
    // reach it while it is open. `shown` is captured by reference to report back to this function.
    script.file_answers = {platform::FileChoice{path, 1}};
    bool shown = false;
    if (hands)
      when_modal(
          [&, hands](QWidget* modal) {
            shown = true;
            auto* picker = qobject_cast<ImportBoardsDialog*>(modal);
            // Another dialog, such as a message box, gives a null cast. It is closed as well as
            // reported, or it would stay open with nobody to answer it.
            if (!picker) {
              ADD_FAILURE() << "the modal is no picker";
              modal->close();
              return;
            }
            hands(*picker);
            // After the hands have pressed Import the picker is hidden and this does nothing.
            // Hands that only look at the picker leave it visible, and the import then ends as a
            // cancelled one.
            if (picker->isVisible()) picker->reject();
          },
          std::chrono::seconds(5));
    w->action(IDM_IMPORT_BOARDS)->trigger();
    QCoreApplication::processEvents();
    if (hands) {
      EXPECT_TRUE(shown) << "the picker never showed";
    }
  }
};

void click_row(ImportBoardsDialog& d, int row, Qt::KeyboardModifiers mods = {}) {
  // visualRect() answers in the viewport's coordinates, so the click must go to the viewport and
  // not to the list itself.
  const QRect r = d.list->visualRect(d.list->model()->index(row, 0));
  QTest::mouseClick(d.list->viewport(), Qt::LeftButton, mods, r.center());
}

// --- Picking and putting in

TEST_F(ImportBoardsTest, ThePickedBoardsGoInAfterTheCurrentBoardAsOneStep) {
  const std::string path = file("older pack.zbd");
  // Board number and place in the file are the same here, so `in` serves twice below: as the rows
  // that picked() must give and as the board numbers expected in the set.
  write_file(path, board_set_bytes(blocks_of({0, 1, 2, 3, 4, 5})));
  // What the user does in the picker -> the boards of the file put in.
  const struct {
    const char* name;
    PickerHands hands;
    std::vector<int> in;
  } cases[] = {
      {"all, as it opens", [](ImportBoardsDialog&) {}, {0, 1, 2, 3, 4, 5}},
      {"a click", [](ImportBoardsDialog& d) { click_row(d, 3); }, {3}},
      {"a click, Ctrl+click",
       [](ImportBoardsDialog& d) {
         // The rows are clicked as 4 then 1 but expected as 1, 4: boards go in by their order in
         // the file, not by the order of the clicks.
         click_row(d, 4);
         click_row(d, 1, Qt::ControlModifier);
       },
       {1, 4}},
      {"a click, Shift+click, Ctrl+click taking one out",
       [](ImportBoardsDialog& d) {
         // The picker opens with all rows picked, and the plain click cuts that to row 1. Shift
         // extends it to 1, 2, 3, 4, and Ctrl takes row 2 out, which leaves 1, 3, 4.
         click_row(d, 1);
         click_row(d, 4, Qt::ShiftModifier);
         click_row(d, 2, Qt::ControlModifier);
       },
       {1, 3, 4}},
      {"Ctrl+A after a click",
       [](ImportBoardsDialog& d) {
         click_row(d, 2);
         QTest::keyClick(d.list, Qt::Key_A, Qt::ControlModifier);
       },
       {0, 1, 2, 3, 4, 5}},
      {"Select All after a click, then Ctrl+click",
       [](ImportBoardsDialog& d) {
         click_row(d, 5);
         QTest::mouseClick(d.select_all_button, Qt::LeftButton);
         click_row(d, 0, Qt::ControlModifier);
       },
       {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh set, since the one before it ends with its import redone.
    five_boards();
    const std::string before = saved_bytes();
    import_from(path, [&](ImportBoardsDialog& d) {
      c.hands(d);
      EXPECT_EQ(d.picked(), c.in);
      EXPECT_TRUE(d.import_button->isEnabled());
      QTest::mouseClick(d.import_button, Qt::LeftButton);
    });
    // Board 1 is current, so the new boards start at place 2. For the picks 1 and 4 the set
    // becomes 100, 101, 1, 4, 102, 103, 104.
    std::vector<int> want = {100, 101};
    want.insert(want.end(), c.in.begin(), c.in.end());
    want.insert(want.end(), {102, 103, 104});
    EXPECT_EQ(saved_bytes(), set_bytes(boards_of(want)));
    // The boards put in are selected, the first of them current.
    EXPECT_EQ(doc().board_index(), 2);
    EXPECT_EQ(doc().board_selection().count(), static_cast<int>(c.in.size()));
    EXPECT_EQ(doc().history().count(), 1);
    EXPECT_TRUE(doc().modified());
    // Undo must bring back the current board as well as the bytes, and redo must give the same set
    // as the import did.
    w->dispatch(IDM_UNDO);
    EXPECT_EQ(saved_bytes(), before);
    EXPECT_EQ(doc().board_index(), 1);
    w->dispatch(IDM_REDO);
    EXPECT_EQ(saved_bytes(), set_bytes(boards_of(want)));
  }
  EXPECT_TRUE(script.errors.empty());
}

TEST_F(ImportBoardsTest, TheChooserAndThePickerSayWhatTheyShow) {
  const std::string path = file("castle.bin");
  write_file(path, board_set_bytes(blocks_of({7, 8, 9})));
  five_boards();
  // These hands never press Import, so import_from() cancels the picker. That is why the history
  // is expected to be empty and the five boards unchanged further down.
  import_from(path, [&](ImportBoardsDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Import Boards");
    EXPECT_EQ(d.summary->text(), "3 boards in castle.bin");
    EXPECT_EQ(d.picked(), (std::vector<int>{0, 1, 2}));
    // Each thumbnail is its board drawn as the overview draws it.
    const QRect r = d.list->visualRect(d.list->model()->index(1, 0));
    // Both images are in Format_RGB32 so that the comparison is about pixels and not about how the
    // grab was stored. Row 1 stands for board 8, as the file holds 7, 8, 9.
    const QImage shown = d.list->viewport()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(36 * thumbnail_zoom, 24 * thumbnail_zoom, QImage::Format_RGB32);
    const Board b = board_of(8);
    draw_board(want, thumbnail_zoom, &b, w->bricks());
    // The thumbnail starts 4 pixels in from the left and top of its row's rectangle. A change to
    // that margin in the list's drawing has to be made here too.
    EXPECT_EQ(shown.copy(4, 4, want.width(), want.height()), want);
    // None picked, nothing to import.
    click_row(d, 0, Qt::ControlModifier);
    click_row(d, 1, Qt::ControlModifier);
    click_row(d, 2, Qt::ControlModifier);
    EXPECT_TRUE(d.picked().empty());
    EXPECT_FALSE(d.import_button->isEnabled());
  });
  // An ASSERT, because the next lines index into the requests; the same holds for the filters
  // below.
  ASSERT_EQ(script.requests.size(), 1u);
  const platform::FileRequest& asked = script.requests[0];
  EXPECT_EQ(asked.title, "Import Boards");
  ASSERT_EQ(asked.filters.size(), 4u);
  EXPECT_EQ(asked.filters[0].pattern, "*.zbd");
  EXPECT_EQ(asked.filters[1].pattern, "*.bin");
  EXPECT_EQ(asked.filters[2].pattern, "*.pdb");
  EXPECT_EQ(asked.filters[3].pattern, "*");
  EXPECT_EQ(doc().history().count(), 0);
  EXPECT_EQ(saved_bytes(), set_bytes(boards_of({100, 101, 102, 103, 104})));
  // A name that looks like a place for a number stays as it is.
  EXPECT_EQ(import_boards_summary(1, QStringLiteral("%2 x.zbd")), QStringLiteral("1 board in %2 x.zbd"));
  EXPECT_EQ(import_boards_summary(2, QStringLiteral("%1 x.zbd")), QStringLiteral("2 boards in %1 x.zbd"));
}

TEST_F(ImportBoardsTest, TheGamesDatabaseGivesItsBoardsAsASetFileDoes) {
  // The capital extension is deliberate input: the file must be read as a database whatever the
  // case of its ending.
  const std::string path = file("game.PDB");
  {
    // The inner block closes the stream before the import, so the picker reads a complete file.
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(export_pdb(out, boards_of({3, 4, 5}), make_pdb_name_block("castle"), [] { return std::int64_t{0}; }));
  }
  five_boards();
  import_from(path, [](ImportBoardsDialog& d) {
    EXPECT_EQ(d.summary->text(), "3 boards in game.PDB");
    // Row 2 is the third board of 3, 4, 5, so board 5 is the one that lands after 101.
    click_row(d, 2);
    QTest::mouseClick(d.import_button, Qt::LeftButton);
  });
  EXPECT_TRUE(script.errors.empty());
  EXPECT_EQ(saved_bytes(), set_bytes(boards_of({100, 101, 5, 102, 103, 104})));
}

// --- Nothing changes

TEST_F(ImportBoardsTest, CancelAndFilesThatCannotBeHadChangeNothing) {
  const std::string cut = file("cut.zbd"), not_db = file("notes.pdb"), missing = file("gone.zbd"),
                    folder = dir.path().toStdString(), good = file("good.zbd");
  std::string cut_bytes = board_set_bytes(blocks_of({1, 2, 3}));
  // Ten bytes short, the last board is incomplete, and the whole file is refused rather than its
  // first two boards offered.
  cut_bytes.resize(cut_bytes.size() - 10);
  write_file(cut, cut_bytes);
  write_file(not_db, "not a database at all, only words of a text file that is long enough to be read");
  write_file(good, board_set_bytes(blocks_of({1, 2})));
  // Messages show a path with the system's own separators, so on Windows the expected text needs
  // backslashes where the test's path has slashes.
  const auto shown_path = [](const std::string& p) {
    return QDir::toNativeSeparators(QString::fromStdString(p)).toStdString();
  };
  const struct {
    const char* name;
    std::optional<std::string> path;  // none: the chooser cancelled
    PickerHands hands;                // none: no picker
    std::string message_start;        // empty: no message
  } cases[] = {
      {"the chooser cancelled", std::nullopt, nullptr, ""},
      {"the picker's Cancel", good, [](ImportBoardsDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }, ""},
      {"the picker's Escape", good, [](ImportBoardsDialog& d) { QTest::keyClick(d.list, Qt::Key_Escape); }, ""},
      {"a file cut short", cut, nullptr, std::string(msg_bad_file) + "\n\n" + shown_path(cut) + "\n"},
      {"a .pdb that is no database", not_db, nullptr, std::string(msg_not_board_database) + "\n\n" + shown_path(not_db) + "\n"},
      {"no such file", missing, nullptr, std::string(msg_bad_file) + "\n\n" + shown_path(missing) + "\n"},
      {"a folder", folder, nullptr, std::string(msg_bad_file) + "\n\n" + shown_path(folder) + "\n" + reason_not_regular},
  };
  // The set is made once for all the cases, not afresh for each: since none may change it, the
  // bytes taken here must hold to the end of the loop.
  five_boards();
  const std::string before = saved_bytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script.errors.clear();
    if (c.path) {
      import_from(*c.path, c.hands);
    } else {
      script.file_answers = {std::nullopt};
      w->action(IDM_IMPORT_BOARDS)->trigger();
    }
    if (c.message_start.empty()) {
      EXPECT_TRUE(script.errors.empty());
    } else {
      ASSERT_EQ(script.errors.size(), 1u);
      // Only the beginning is compared, because the reason after the path may come from the system
      // and differ between platforms. Where the expected start ends in a line break, the check
      // below still demands that some reason follows it; the folder's case names its reason
      // itself.
      EXPECT_EQ(script.errors[0].substr(0, c.message_start.size()), c.message_start);
      if (c.message_start.back() == '\n') {
        EXPECT_GT(script.errors[0].size(), c.message_start.size()) << "the reason is missing";
      }
    }
    EXPECT_EQ(saved_bytes(), before);
    EXPECT_EQ(doc().history().count(), 0);
    EXPECT_FALSE(doc().modified());
    EXPECT_EQ(doc().board_index(), 1);
  }
}

TEST_F(ImportBoardsTest, TheFilesLimitRefusesTheImportAtOnce) {
  const std::string path = file("four.zbd");
  write_file(path, board_set_bytes(blocks_of({1, 2, 3, 4})));
  // Three places are left below the limit. The file has four boards, so taking all of them is one
  // too many and taking rows 0 to 2 fits exactly.
  doc().replace(std::vector<Board>(max_file_boards - 3, board_of(9)));
  doc().history().clear();
  const std::string before = saved_bytes();
  // Four picked where three fit: the picker closes, the limit is said,
  // nothing goes in.
  import_from(path, [](ImportBoardsDialog& d) { QTest::mouseClick(d.import_button, Qt::LeftButton); });
  EXPECT_EQ(script.errors, (std::vector<std::string>{msg_board_limit}));
  EXPECT_EQ(saved_bytes(), before);
  EXPECT_EQ(doc().history().count(), 0);
  // Three fit.
  script.errors.clear();
  import_from(path, [](ImportBoardsDialog& d) {
    click_row(d, 0);
    click_row(d, 2, Qt::ShiftModifier);
    QTest::mouseClick(d.import_button, Qt::LeftButton);
  });
  EXPECT_TRUE(script.errors.empty());
  EXPECT_EQ(doc().count(), max_file_boards);
  // A full set refuses before the picker is shown or the file read.
  import_from(path, nullptr);
  EXPECT_EQ(script.errors, (std::vector<std::string>{msg_board_limit}));
  EXPECT_EQ(doc().count(), max_file_boards);
  // One undo reaches the set from before the three boards went in, which also shows that the
  // refused import on the full set added no step of its own.
  w->dispatch(IDM_UNDO);
  EXPECT_EQ(saved_bytes(), before);
}

// --- A file dropped on the overview

TEST_F(ImportBoardsTest, AFileDroppedOnTheOverviewIsImportedWithoutTheChooser) {
  const std::string path = file("dropped.zbd");
  write_file(path, board_set_bytes(blocks_of({5, 6})));
  five_boards();
  // The overview is opened first, as its window and the viewport that receives the drop are needed
  // next.
  w->dispatch(IDM_OVERVIEW);
  QWidget* viewport = w->overview_window()->view->viewport();
  bool shown = false;
  // The handler is registered before the drop, but the picker is expected only when events are
  // processed afterwards. `shown` records that moment, so the test can tell a picker opened inside
  // the drop from one opened after it.
  when_modal([&](QWidget* modal) {
    auto* picker = qobject_cast<ImportBoardsDialog*>(modal);
    if (!picker) return modal->close(), void();
    shown = true;
    click_row(*picker, 1);
    QTest::keyClick(picker->list, Qt::Key_Return);
  });
  // Both events keep a pointer to this object, so it has to outlive them.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at = viewport->rect().center();
  // A real drag enters a widget before it drops on it, and the test sends the two events in that
  // order.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &enter);
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &dropped);
  EXPECT_TRUE(dropped.isAccepted());
  // The picker opens once the drop is over.
  EXPECT_FALSE(shown);
  // This runs what the drop left waiting: the picker opens, row 1 (board 6) is picked and Return
  // confirms it.
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(saved_bytes(), set_bytes(boards_of({100, 101, 6, 102, 103, 104})));
  EXPECT_TRUE(script.requests.empty());  // no chooser
  EXPECT_EQ(doc().history().count(), 1);
}

// --- The recovery copy

class PackRecoveryTest : public MainWindowFixture {
 protected:
  // The copies go to a folder of their own, apart from the one the window's environment uses.
  QTemporaryDir data;
};

TEST_F(PackRecoveryTest, TheNextCopyHoldsAStepOnSeveralBoards) {
  // The times are short so that a copy follows soon after a step, well within the 10 seconds
  // waited below. `hooks` is local to the test and is thus destroyed before TearDown() lets go of
  // the window and its document.
  RecoveryHooks hooks(doc(), data.path(), {.quiet_ms = 20, .longest_ms = 1000, .least_gap_ms = 0});
  doc().replace(boards_of({0, 1, 2, 3, 4, 5}));
  doc().history().clear();
  // The steps build on each other, each working on the set the one before it left. Deletion comes
  // last, so the set still has at least its first six boards whenever places 1, 3 and 4 are
  // selected.
  const std::function<PackResult(Document&)> steps[] = {
      [](Document& d) { return move_boards_to(d, 0); },
      [](Document& d) { return duplicate_boards(d); },
      [](Document& d) { return import_boards(d, blocks_of({7, 8})); },
      [](Document& d) { return delete_boards(d); },
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    doc().board_selection().select({1, 3, 4}, 3);
    // The count is read before the step, so that the wait below ends on a copy made after it and
    // not on one from an earlier round.
    const int copies = hooks.keeper().copies();
    ASSERT_EQ(steps[i](doc()), PackResult::done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.keeper().copies() > copies; }, 10000));
    // The store is waited for before its file is opened, so that the read does not meet a copy
    // still being written.
    hooks.store().wait();
    QByteArray kept;
    {
      // The file is closed again at the end of this block, before the next step leads to another
      // copy in its place.
      QFile copy(RecoveryStore::copy_file(hooks.store().slot()));
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
      kept = copy.readAll();
    }
    // Only the end is compared: the copy may hold data of its own ahead of the set, and the set's
    // bytes must close it.
    EXPECT_TRUE(kept.endsWith(QByteArray::fromStdString(saved_bytes())));
  }
}

}  // namespace
