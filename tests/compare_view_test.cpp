// A comparison in the real window: what the overview marks, what the board
// pane outlines and what the status bar counts, against the sets compared
// and against zelm-tool diff's own text; and one comparison driven as a
// user drives it, with the menu, the keys and the mouse.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare/set_source.h"
#include "compare_packs.h"
#include "files/set_diff.h"
#include "tests/document_support.h"
#include "tests/main_window_fixture.h"
#include "tests/modal_support.h"
#include "tests/mouse_support.h"
#include "window/commands.h"
#include "window/compare_commands.h"
#include "window/start_arguments.h"

namespace {

using compare_packs::set_of;
using Kind = SetComparison::Kind;
using Order = SetComparison::Order;

class CompareViewTest : public MainWindowFixture, public BoardPaneMouse {
 protected:
  QWidget* mouse_pane() override { return w->board_pane(); }
  int mouse_zoom() override { return w->zoom(); }

  CompareCommands& compare() { return w->compare(); }
  const SetComparison& comparison() { return *w->overview_window()->marks.comparison; }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), k, mods); }
  QString status() { return compare().status_part() ? compare().status_part()->text() : QString(); }
  QString legend() { return w->overview_window()->legend->text(); }
  // The cells the pane outlines on board `d`, by the editor's number.
  std::vector<int> outlined(int d) {
    doc().go_to(d);
    std::vector<int> cells;
    for (int c = 0; c < board_cells; ++c)
      if (w->board_pane()->outlined()[static_cast<std::size_t>(c)]) cells.push_back(c);
    return cells;
  }
  // The overview's mark of each board as one sign: "=" for the same.
  std::string signs() {
    std::string s;
    for (int d = 0; d < doc().count(); ++d) s += "=+-M~"[static_cast<int>(comparison().mark(d).kind)];
    return s;
  }
  // Picks `letter`'s item of the File menu, opened from the keyboard once
  // the main window is in front again.
  void file_menu_item(Qt::Key letter) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QCoreApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, w->file_menu());
    QTest::keyClick(popup, letter);
    QCoreApplication::processEvents();
  }
};

// Two sets: the overview's mark of each board of the document, the boards
// of the other set it lacks (by the gap they stand in), the cells the pane
// outlines on each changed board, and the status bar at the first change.
TEST_F(CompareViewTest, MarksEachBoardAndOutlinesTheChangedCells) {
  struct Case {
    const char* other;
    const char* document;
    Order order;
    const char* signs;
    std::vector<int> gaps;                // the `before` of each missing board
    std::vector<std::vector<int>> cells;  // per changed board, in order
    const char* first_change;             // the status after F8 from board 0
  };
  constexpr Order other_first = Order::other_then_document;
  const Case cases[] = {
      {"A B C", "A B C", other_first, "===", {}, {}, "No changes."},
      {"A B C", "A B3,20 C", other_first, "=~=", {}, {{3, 20}}, "Change 1 of 1: changed"},
      {"A B", "Af Br", other_first, "~~", {}, {{}, {}}, "Change 2 of 2: changed"},
      {"A B C", "A C", other_first, "==", {1}, {}, "Change 1 of 1: 1 removed before"},
      {"A B C", "A B", other_first, "==", {2}, {}, "Change 1 of 1: 1 removed after"},
      {"A B C D", "B C D A", other_first, "===M", {}, {}, "Change 1 of 1: moved"},
      {"_ _ _ _", "_ _7 _ _", other_first, "=~==", {}, {{7}}, "Change 1 of 1: changed"},
      {"A B", "A B C D", other_first, "==++", {}, {}, "Change 1 of 2: added"},
      // The document first, as zelm-ed --compare A B: what the document
      // lacks is added, what only it holds removed.
      {"A C D", "A B C", Order::document_then_other, "=-=", {3}, {}, "Change 1 of 2: removed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.other) + " | " + c.document);
    load_fresh(doc(), boards_of(set_of(c.document)), 0);
    compare().compare_with(set_of(c.other), QStringLiteral("other.zbd"), c.order);
    ASSERT_TRUE(w->overview_window());
    EXPECT_EQ(signs(), c.signs);
    std::vector<int> gaps;
    for (const SetComparison::Missing& m : comparison().missing()) gaps.push_back(m.before);
    EXPECT_EQ(gaps, c.gaps);
    std::size_t changed = 0;
    for (int d = 0; d < doc().count(); ++d) {
      const std::vector<int> cells = outlined(d);
      if (comparison().mark(d).kind != Kind::changed) {
        EXPECT_TRUE(cells.empty()) << d;
        continue;
      }
      ASSERT_LT(changed, c.cells.size());
      EXPECT_EQ(cells, c.cells[changed++]);
    }
    EXPECT_EQ(changed, c.cells.size());
    doc().go_to(0);
    // From board 0, which is a change itself in the flags' case.
    key(Qt::Key_F8);
    EXPECT_EQ(status(), c.first_change);
    compare().end();
  }
}

// What zelm-tool diff prints, read back: per board of either set, its line.
struct ToolDiff {
  struct Line {
    Kind kind;
    int partner = -1;
    std::set<int> cells;  // by the editor's number
  };
  std::vector<std::optional<Line>> a, b;  // by board of A and of B
  std::string counts;

  ToolDiff(const std::string& text, std::size_t a_size, std::size_t b_size) : a(a_size), b(b_size) {
    std::istringstream in(text);
    std::string line;
    Line* last_a = nullptr;
    Line* last_b = nullptr;
    while (std::getline(in, line)) {
      int i = -1, j = -1, row = 0, col = 0;
      if (line.rfind("A -> B: ", 0) == 0) {
        counts = line.substr(line.find(';') + 2);
      } else if (std::sscanf(line.c_str(), "added board %d", &j) == 1) {
        b[static_cast<std::size_t>(j)] = Line{Kind::added, -1, {}};
      } else if (std::sscanf(line.c_str(), "removed board %d", &i) == 1) {
        a[static_cast<std::size_t>(i)] = Line{Kind::removed, -1, {}};
      } else if (std::sscanf(line.c_str(), "moved board %d -> %d", &i, &j) == 2) {
        a[static_cast<std::size_t>(i)] = Line{Kind::moved, j, {}};
        b[static_cast<std::size_t>(j)] = Line{Kind::moved, i, {}};
      } else if (std::sscanf(line.c_str(), "changed board %d -> %d", &i, &j) == 2) {
        a[static_cast<std::size_t>(i)] = Line{Kind::changed, j, {}};
        b[static_cast<std::size_t>(j)] = Line{Kind::changed, i, {}};
        last_a = &*a[static_cast<std::size_t>(i)];
        last_b = &*b[static_cast<std::size_t>(j)];
      } else if (std::sscanf(line.c_str(), "  %d,%d:", &row, &col) == 2 && last_a) {
        last_a->cells.insert(col * board_rows + row);
        last_b->cells.insert(col * board_rows + row);
      }
    }
  }
};

// For the same two sets, the window's marks are zelm-tool diff's: every
// board's kind and partner, the boards the document lacks, the cells the
// pane outlines and the legend's counts, on many random packs full of
// blank boards, copies and near copies, either way round.
TEST_F(CompareViewTest, TheWindowShowsWhatZelmToolDiffPrints) {
  compare_packs::PackMaker make(43);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks mine = make.pack(round < 250 ? 12 : 40);
    const BoardBlocks other = make.change(round % 7 == 0 ? make.pack(12) : mine);
    if (mine.empty()) continue;  // a document always holds a board
    const Order order = round % 2 ? Order::other_then_document : Order::document_then_other;
    load_fresh(doc(), boards_of(mine), 0);
    compare().compare_with(other, QStringLiteral("other.zbd"), order);
    const bool mine_second = order == Order::other_then_document;
    const BoardBlocks& a = mine_second ? other : mine;
    const BoardBlocks& b = mine_second ? mine : other;
    const ToolDiff tool(diff_text(a, b, "A", "B"), a.size(), b.size());
    const auto& for_mine = mine_second ? tool.b : tool.a;
    const auto& for_other = mine_second ? tool.a : tool.b;
    for (int d = 0; d < doc().count(); ++d) {
      SCOPED_TRACE(d);
      const SetComparison::Mark m = comparison().mark(d);
      const auto& line = for_mine[static_cast<std::size_t>(d)];
      ASSERT_EQ(m.kind, line ? line->kind : Kind::same);
      if (line && line->partner >= 0) {
        EXPECT_EQ(m.other, line->partner);
      }
      // The thumbnail's tooltip says it in words.
      const OverviewModel* model = w->overview_window()->model;
      const QString tip = model->data(model->index(d), Qt::ToolTipRole).toString();
      const QString partner = line ? QStringLiteral("board %1 of other.zbd").arg(line->partner) : QString();
      const QString words = !line                       ? QStringLiteral("The same as board")
                            : line->kind == Kind::added   ? QStringLiteral("Added: not in other.zbd")
                            : line->kind == Kind::removed ? QStringLiteral("Removed: not in other.zbd")
                            : line->kind == Kind::moved   ? QStringLiteral("Moved: ") + partner
                                                          : QStringLiteral("Changed from ") + partner;
      EXPECT_TRUE(tip.contains(words)) << tip.toStdString();
      const std::vector<int> cells = outlined(d);
      EXPECT_EQ(std::set<int>(cells.begin(), cells.end()), line ? line->cells : std::set<int>());
    }
    std::set<int> lacked, tool_lacked;
    for (const SetComparison::Missing& m : comparison().missing()) lacked.insert(m.other);
    for (std::size_t o = 0; o < other.size(); ++o)
      if (for_other[o] && (for_other[o]->kind == Kind::added || for_other[o]->kind == Kind::removed))
        tool_lacked.insert(static_cast<int>(o));
    EXPECT_EQ(lacked, tool_lacked);
    if (!tool.counts.empty()) {
      // "1 added, 0 removed, 2 moved, 3 changed": the legend's counts.
      int n[4];
      ASSERT_EQ(std::sscanf(tool.counts.c_str(), "%d added, %d removed, %d moved, %d changed", &n[0], &n[1], &n[2], &n[3]), 4);
      const char* words[] = {"added", "removed", "moved", "changed"};
      for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(legend().contains(QStringLiteral("</b></span> %1 %2").arg(n[k]).arg(words[k])))
            << legend().toStdString();
    }
    compare().end();
  }
}

// One comparison as a user makes it: the file on disk against unsaved
// changes, through File > Compare With..., F8, Shift+F8 and F9, a board
// painted with the mouse while comparing, a save, and File > End Comparison.
TEST_F(CompareViewTest, ComparesWithTheFileOnDiskDrivenByKeysAndMouse) {
  const std::string path = (dir.path() + "/castle.zbd").toStdString();
  std::ofstream(path, std::ios::binary) << board_set_bytes(set_of("A B C D E"));
  open_board_set_file(doc(), path);
  ASSERT_EQ(doc().count(), 5);
  const QList<QWidget*> bar_parts = w->statusBar()->findChildren<QWidget*>();

  // Not comparing: the keys of a comparison do nothing.
  doc().go_to(1);
  const std::string before = saved_bytes();
  key(Qt::Key_F8);
  key(Qt::Key_F9);
  key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(saved_bytes(), before);
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_FALSE(w->board_pane()->shows_other_version());
  EXPECT_EQ(w->action(IDM_COMPARE_WITH)->text(), "Compare &With...");

  // Unsaved changes: cell (0, 0) of board 1 painted, board 3 deleted.
  click({0, 0});
  const std::uint8_t painted = doc().boards()[1].cell(0);
  doc().go_to(3);
  key(Qt::Key_F3);
  ASSERT_EQ(doc().count(), 4);

  script.answers = {"The File on Disk"};
  file_menu_item(Qt::Key_W);
  ASSERT_EQ(script.questions.size(), 1u);
  EXPECT_EQ(script.questions[0].text, compare_question_text);
  ASSERT_TRUE(compare().comparing());
  ASSERT_TRUE(w->overview_window() && w->overview_window()->isVisible());
  EXPECT_TRUE(w->overview_window()->legend->isVisible());
  EXPECT_EQ(signs(), "=~==");
  EXPECT_TRUE(legend().contains("</b></span> 1 removed"));
  EXPECT_TRUE(legend().contains("</b></span> 1 changed"));
  EXPECT_EQ(w->action(IDM_COMPARE_WITH)->text(), "End &Comparison");
  EXPECT_EQ(status(), "2 changes");

  // F8 goes round to board 1, whose painted cell is outlined.
  key(Qt::Key_F8);
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_EQ(status(), "Change 1 of 2: changed");
  EXPECT_TRUE(w->board_pane()->outlined()[0]);
  EXPECT_EQ(w->board_pane()->outlined().count(), 1u);
  // F9: the file's version of board 1, which the mouse cannot paint.
  key(Qt::Key_F9);
  EXPECT_TRUE(w->board_pane()->shows_other_version());
  EXPECT_EQ(status(), "Change 1 of 2: changed; other version");
  const QImage other_image = w->board_pane()->board_image().copy();
  click({5, 5});
  EXPECT_EQ(doc().boards()[1].cell(5 * board_rows + 5), set_of("B")[0][2 + Board::row_major(5 * board_rows + 5)]);
  key(Qt::Key_F9);
  EXPECT_FALSE(w->board_pane()->shows_other_version());
  EXPECT_NE(w->board_pane()->board_image(), other_image);
  EXPECT_EQ(doc().boards()[1].cell(0), painted);

  // F8 again: the gap where board 3 of the file stood; F9 shows that board.
  key(Qt::Key_F8);
  EXPECT_EQ(doc().board_index(), 3);
  EXPECT_EQ(status(), "Change 2 of 2: 1 removed before");
  key(Qt::Key_F9);
  ASSERT_TRUE(w->board_pane()->shows_other_version());
  key(Qt::Key_F9);
  // Shift+F8 back to board 1.
  key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_EQ(status(), "Change 1 of 2: changed");

  // Painting board 2 marks it changed at once, its cell outlined; undo
  // takes it back to the same.
  key(Qt::Key_Right);
  EXPECT_EQ(status(), "2 changes");
  click({2, 3});
  EXPECT_EQ(signs(), "=~~=");
  EXPECT_TRUE(w->board_pane()->outlined()[2 * board_rows + 3]);
  EXPECT_EQ(status(), "Change 2 of 3: changed");
  EXPECT_TRUE(legend().contains("</b></span> 2 changed"));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(signs(), "=~==");
  EXPECT_TRUE(w->board_pane()->outlined().none());

  // A click on a thumbnail in the overview makes that board current.
  QListView* view = w->overview_window()->view;
  const QRect thumb = view->visualRect(w->overview_window()->model->index(1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, thumb.center());
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_EQ(status(), "Change 1 of 2: changed");

  // The overview closed with Escape and opened again with F4 keeps the marks.
  QTest::keyClick(w->overview_window(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w->overview_window());
  EXPECT_EQ(status(), "Change 1 of 2: changed");
  key(Qt::Key_F4);
  ASSERT_TRUE(w->overview_window());
  EXPECT_TRUE(w->overview_window()->legend->isVisible());
  EXPECT_EQ(signs(), "=~==");

  // The file on disk was only read; once saved, it is the set compared with.
  {
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), board_set_bytes(set_of("A B C D E")));
  }
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc().modified());
  EXPECT_EQ(signs(), "====");
  EXPECT_EQ(status(), "0 changes");
  // Another program writes the file, and Reopen reads it: the file as it
  // now is, is what the set is compared with.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << board_set_bytes(set_of("F G"));
  w->dispatch(IDM_REOPEN);
  ASSERT_EQ(doc().count(), 2);
  EXPECT_EQ(signs(), "==");
  EXPECT_TRUE(comparison().missing().empty());

  // File > End Comparison: the window as it was.
  file_menu_item(Qt::Key_C);
  EXPECT_FALSE(compare().comparing());
  EXPECT_FALSE(w->overview_window()->legend->isVisible());
  EXPECT_EQ(w->overview_window()->marks.comparison, nullptr);
  EXPECT_TRUE(w->board_pane()->outlined().none());
  EXPECT_FALSE(w->board_pane()->shows_other_version());
  EXPECT_EQ(w->action(IDM_COMPARE_WITH)->text(), "Compare &With...");
  EXPECT_EQ(w->statusBar()->findChildren<QWidget*>(), bar_parts);
}

// The other two sources: a backup of the file (Restore Backup's list) and
// another file through the chooser; a file that is no board set changes
// nothing.
TEST_F(CompareViewTest, ComparesWithABackupOrAnotherFile) {
  const std::string path = (dir.path() + "/castle.zbd").toStdString();
  std::ofstream(path, std::ios::binary) << board_set_bytes(set_of("A B C"));
  open_board_set_file(doc(), path);
  ASSERT_TRUE(env.backups().keep(QString::fromStdString(path)));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << board_set_bytes(set_of("A B"));
  open_board_set_file(doc(), path);

  script.answers = {"A Backup..."};
  when_modal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), compare_backup_caption);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  w->dispatch(IDM_COMPARE_WITH);
  ASSERT_TRUE(compare().comparing());
  EXPECT_EQ(comparison().missing().size(), 1u);  // C, only in the backup
  w->dispatch(IDM_COMPARE_WITH);
  EXPECT_FALSE(compare().comparing());

  const std::string other = (dir.path() + "/other.zbd").toStdString();
  std::ofstream(other, std::ios::binary) << board_set_bytes(set_of("A B D"));
  script.answers = {"Another File..."};
  script.file_answers = {platform::FileChoice{other, 1}};
  w->dispatch(IDM_COMPARE_WITH);
  ASSERT_TRUE(compare().comparing());
  EXPECT_EQ(script.requests.back().title, compare_chooser_title);
  EXPECT_EQ(signs(), "==");
  EXPECT_EQ(comparison().count(Kind::removed), 1);
  EXPECT_TRUE(w->overview_window()->legend->text().contains("other.zbd"));
  w->dispatch(IDM_COMPARE_WITH);

  std::ofstream(other, std::ios::binary | std::ios::trunc) << std::string("\x00\x05\x01", 3);
  script.answers = {"Another File..."};
  script.file_answers = {platform::FileChoice{other, 1}};
  w->dispatch(IDM_COMPARE_WITH);
  EXPECT_FALSE(compare().comparing());
  EXPECT_EQ(script.errors.size(), 1u);
  // Cancel asks nothing more.
  script.answers = {"Cancel"};
  w->dispatch(IDM_COMPARE_WITH);
  EXPECT_FALSE(compare().comparing());
}

// zelm-ed --compare A B as git difftool starts it, A a temporary copy of
// git's: the program starts and ends (at its first frame) without writing A
// or B, nor the settings file, which would name A as the file to reopen.
TEST(CompareStart, WritesNeitherFileNorTheSettings) {
  QTemporaryDir folder;
  // A copy of the program in a folder of its own, where it would keep its
  // settings beside itself.
  const QString program = folder.filePath(QFileInfo(QStringLiteral(ZELM_ED)).fileName());
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELM_ED), program));
  const std::string a = folder.filePath(QStringLiteral("a.zbd")).toStdString();
  const std::string b = folder.filePath(QStringLiteral("b.zbd")).toStdString();
  std::ofstream(a, std::ios::binary) << board_set_bytes(set_of("A B C"));
  std::ofstream(b, std::ios::binary) << board_set_bytes(set_of("A C4 D"));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELM_QUIT_AFTER_START"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
  p.setProcessEnvironment(env);
  p.start(program, {QStringLiteral("--compare"), QString::fromStdString(a), QString::fromStdString(b)});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(a), board_set_bytes(set_of("A B C")));
  EXPECT_EQ(bytes(b), board_set_bytes(set_of("A C4 D")));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("zelm-ed.ini"))));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("config/zelm-ed/zelm-ed.ini"))));
}

// zelm-ed --compare A B: two files, A the document.
TEST(CompareArguments, TakeTwoFiles) {
  EXPECT_FALSE(answer_arguments({"zelm-ed", "--compare", "a.zbd", "b.zbd"}));
  const QStringList wrong[] = {{"zelm-ed", "--compare", "a.zbd"},
                               {"zelm-ed", "--compare", "a.zbd", "b.zbd", "c.zbd"},
                               {"zelm-ed", "x.zbd", "--compare", "a.zbd", "b.zbd"}};
  for (const QStringList& args : wrong) {
    const auto answer = answer_arguments(args);
    ASSERT_TRUE(answer) << args.join(' ').toStdString();
    EXPECT_EQ(answer->exit_code, 2);
  }
  QCommandLineParser parser;
  describe_arguments(parser);
  ASSERT_TRUE(parser.parse({"zelm-ed", "--compare", "a.zbd", "b.zbd"}));
  const auto files = compare_start(parser);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->document, "a.zbd");
  EXPECT_EQ(files->other, "b.zbd");
}

}  // namespace

namespace {

// The comparison's part of the status bar never takes room from the two
// original parts: at 100% the window is too narrow for it (the overview's
// legend says where you are), at 300% it shows.
TEST_F(CompareViewTest, TheStatusPartLeavesTheOriginalPartsWhole) {
  load_fresh(doc(), numbered_boards(6), 2);
  std::vector<Board> other = numbered_boards(6);
  other[2].cell(5) = 3;
  BoardBlocks blocks;
  for (const Board& b : other) blocks.push_back(block_of_board(b));
  for (const int zoom : {IDM_ZOOM_100, IDM_ZOOM_300}) {
    SCOPED_TRACE(zoom);
    w->dispatch(zoom);
    compare().compare_with(blocks, QStringLiteral("other.zbd"), SetComparison::Order::other_then_document);
    QCoreApplication::processEvents();
    EXPECT_FALSE(status().isEmpty());
    EXPECT_GE(w->status_part1()->width(), w->status_part1()->sizeHint().width());
    EXPECT_EQ(compare().status_part()->isVisibleTo(w.get()), zoom == IDM_ZOOM_300);
    compare().end();
  }
}

}  // namespace
