// The drawing tools on the real main window: the Tools menu and its keys,
// each tool driven once with real mouse events and keys, the selected cells
// through the clipboard onto another board, the Board menu's whole-board
// changes, Replace Bricks, and the tool remembered across a restart.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/main_window_fixture.h"
#include "tests/document_support.h"
#include "tests/modal_support.h"
#include "tests/mouse_support.h"

#include "board/board_tools.h"
#include "clipboard/cells_clipboard.h"
#include "window/commands.h"
#include "dialogs/replace_bricks_dialog.h"
#include "window/settings.h"
#include "panes/tool_status.h"
#include "pane_tools/tool_box.h"
#include "pane_tools/tool_registry.h"

namespace {

class ToolsWindowTest : public MainWindowFixture, public BoardPaneMouse {
 protected:
  // Keys reach the items' shortcuts in the active window only.
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  void restart() {
    stop();
    start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Through the window's platform window, as the desktop delivers keys,
    // so that the items' shortcuts come first.
    QTest::keyClick(w->windowHandle(), k, mods);
    QCoreApplication::processEvents();
  }
  QWidget* mouse_pane() override { return w->board_pane(); }
  int mouse_zoom() override { return w->zoom(); }
  // Blank boards with their first cell numbered, the first one current, as loaded.
  void load(int n) { load_fresh(doc(), numbered_boards(n, 107), 0); }
  CellCode code(CellPos c) { return current()->cell(cell_number(c)); }
  QString tool_text() { return w->status_tool()->isVisible() ? w->status_tool()->text() : QString(); }
};

}  // namespace

TEST_F(ToolsWindowTest, TheToolsMenuSitsBeforeHelpAndItsKeysChooseTheTool) {
  const QList<QAction*> bar = w->menuBar()->actions();
  ASSERT_EQ(bar.size(), 6);
  EXPECT_EQ(bar[3]->menu(), w->zoom_menu());
  EXPECT_EQ(bar[4]->menu(), w->tools_menu());
  EXPECT_EQ(bar[5]->menu(), w->help_menu());
  const struct {
    int id;
    const char* text;
    const char* keys;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int tool;
    const char* shown;
  } tools[] = {
      {IDM_TOOL_LINE, "&Line", "L", Qt::Key_L, {}, tool_index("Line"), "Line"},
      {IDM_TOOL_RECTANGLE, "&Rectangle", "R", Qt::Key_R, {}, tool_index("Rectangle"), "Rectangle"},
      {IDM_TOOL_FILLED_RECTANGLE, "Filled Rec&tangle", "Shift+R", Qt::Key_R, Qt::ShiftModifier,
       tool_index("Filled Rectangle"), "Filled Rectangle"},
      {IDM_TOOL_FILL, "&Fill", "F", Qt::Key_F, {}, tool_index("Fill"), "Fill"},
      {IDM_TOOL_SELECT, "&Select", "S", Qt::Key_S, {}, tool_index("Select"), "Select"},
      {IDM_TOOL_PICK, "&Pick", "I", Qt::Key_I, {}, tool_index("Pick"), "Pick"},
      {IDM_TOOL_BRUSH, "&Brush", "B", Qt::Key_B, {}, tool_index("Brush"), ""},
  };
  const QList<QAction*> items = w->tools_menu()->actions();
  // The brush is the first item and the tool every start begins with; the
  // status bar is then its original two parts.
  EXPECT_EQ(items[0]->data().toInt(), IDM_TOOL_BRUSH);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(w->selections().tool, tool_index("Brush"));
  EXPECT_EQ(tool_text(), "");
  for (const auto& t : tools) {
    SCOPED_TRACE(t.text);
    QAction* a = w->action(t.id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), t.text);
    EXPECT_EQ(a->shortcut().toString(), t.keys);
    key(t.key, t.mods);
    EXPECT_EQ(w->selections().tool, t.tool);
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(tool_text(), t.shown);
  }
  // M goes round the mirrors; the brush with a mirror shows it too.
  QMenu* mirror = items[8]->menu();
  ASSERT_TRUE(mirror);
  EXPECT_EQ(items[8]->text(), "&Mirror");
  EXPECT_EQ(items[9]->data().toInt(), IDM_MAKE_SYMMETRIC);
  const char* const shown[] = {"Brush, Mirror Left/Right", "Brush, Mirror Top/Bottom", "Brush, Mirror Both", ""};
  for (int i = 1; i <= 4; ++i) {
    key(Qt::Key_M);
    EXPECT_EQ(static_cast<int>(w->selections().mirror), i % 4);
    EXPECT_TRUE(mirror->actions().at(i % 4)->isChecked());
    EXPECT_EQ(tool_text(), shown[i - 1]);
  }
}

TEST_F(ToolsWindowTest, EachToolWorksThroughTheWindowAndUndoesToTheLoadedBytes) {
  load(2);
  const std::string loaded = saved_bytes();
  w->selections().set_left_brick(2);

  key(Qt::Key_L);
  ASSERT_EQ(w->selections().tool, tool_index("Line"));
  drag({0, 0}, {8, 0});
  for (int x = 0; x < 9; ++x) EXPECT_EQ(code({x, 0}), 0x11) << x;

  // Escape during a drag: nothing changes.
  key(Qt::Key_R);
  press({0, 2});
  move({5, 5});
  EXPECT_EQ(w->tool_box()->shown_board()->cell(cell_number({5, 5})), 0x11);
  key(Qt::Key_Escape);
  release({5, 5});
  EXPECT_EQ(code({5, 5}), empty_cell);
  EXPECT_EQ(doc().history().count(), 1);

  // Fill from below the line covers every empty cell but the numbered corner.
  w->selections().set_left_brick(9);
  key(Qt::Key_F);
  drag({4, 6}, {4, 6});
  EXPECT_EQ(code({4, 6}), 0x04);
  EXPECT_EQ(code({8, 11}), 0x00);
  EXPECT_EQ(code({0, 0}), 0x11);

  // Pick takes the line's brick for the left button; Alt+click picks with
  // the fill tool too.
  key(Qt::Key_I);
  drag({0, 0}, {0, 0});
  EXPECT_EQ(w->selections().left_brick, 2);
  key(Qt::Key_F);
  w->selections().set_left_brick(9);
  press({0, 0}, Qt::AltModifier);
  release({0, 0}, Qt::AltModifier);
  EXPECT_EQ(w->selections().left_brick, 2);

  // A filled rectangle over the fill.
  key(Qt::Key_R, Qt::ShiftModifier);
  drag({5, 5}, {6, 6});
  for (const CellPos c : {CellPos{5, 5}, CellPos{6, 5}, CellPos{5, 6}, CellPos{6, 6}}) EXPECT_EQ(code(c), 0x11);
  EXPECT_EQ(code({7, 7}), 0x04);

  // The mirrored brush paints two cells.
  key(Qt::Key_B);
  key(Qt::Key_M);
  w->selections().set_left_brick(0);
  drag({1, 3}, {1, 3});
  EXPECT_EQ(code({1, 3}), empty_cell);
  EXPECT_EQ(code({7, 3}), empty_cell);
  EXPECT_EQ(doc().history().count(), 4);

  while (doc().undo()) {
  }
  EXPECT_EQ(saved_bytes(), loaded);
  EXPECT_FALSE(doc().modified());
}

TEST_F(ToolsWindowTest, SelectedCellsCopyOntoAnotherBoardAndTheEditMenuSaysWhich) {
  load(2);
  current()->cell(cell_number({2, 2})) = 0x12;
  current()->cell(cell_number({3, 2})) = 0x13;
  key(Qt::Key_S);
  EXPECT_EQ(w->action(IDM_COPY)->text(), "&Copy Board");
  drag({2, 2}, {3, 3});
  EXPECT_EQ(w->action(IDM_COPY)->text(), "&Copy Cells");
  EXPECT_EQ(w->action(IDM_CUT)->text(), "Cu&t Cells");
  key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(cells_mime_type));
  EXPECT_TRUE(data->text().startsWith("zelmor-cells 2 2\n"));
  QCoreApplication::processEvents();
  EXPECT_EQ(w->action(IDM_PASTE)->text(), "&Paste Cells");

  // The arrow without Shift still goes to the next board; the selection stays.
  key(Qt::Key_Right);
  ASSERT_EQ(doc().board_index(), 1);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(w->document().selection().floating());
  EXPECT_EQ(doc().history().count(), 0);
  // Moved one cell before it is dropped, then dropped with Enter: one step.
  key(Qt::Key_Down, Qt::ShiftModifier);
  key(Qt::Key_Return);
  EXPECT_FALSE(w->document().selection().floating());
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_EQ(code({2, 3}), 0x12);
  EXPECT_EQ(code({3, 3}), 0x13);
  EXPECT_EQ(code({2, 2}), empty_cell);
  EXPECT_EQ(doc().history().count(), 1);

  // Shift+arrow moves the cells on the board; Delete empties them.
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(code({3, 3}), 0x12);
  EXPECT_EQ(code({2, 3}), empty_cell);
  key(Qt::Key_Delete);
  EXPECT_EQ(code({3, 3}), empty_cell);
  EXPECT_EQ(doc().history().count(), 3);
  key(Qt::Key_Escape);
  EXPECT_FALSE(w->document().selection().area());
  EXPECT_EQ(w->action(IDM_COPY)->text(), "&Copy Board");
  // Without a selection Ctrl+C copies the whole board again.
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-zelmor-board"));
}

TEST_F(ToolsWindowTest, CopiedCellsPasteInPlaceInAnotherEditor) {
  load(1);
  current()->cell(cell_number({6, 9})) = 0x15;
  key(Qt::Key_S);
  drag({6, 9}, {7, 10});
  key(Qt::Key_C, Qt::ControlModifier);

  // The second editor: a new window with a document of its own, on the brush.
  w->close();
  restart();
  w->dispatch(IDM_TOOL_BRUSH);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->action(IDM_PASTE)->text(), "&Paste Cells");
  EXPECT_TRUE(w->action(IDM_PASTE)->isEnabled());
  key(Qt::Key_V, Qt::ControlModifier);
  // Pasted where it was copied from, floating, with the Select tool.
  EXPECT_EQ(w->selections().tool, tool_index("Select"));
  EXPECT_EQ(w->document().selection().area(), (CellRect{6, 9, 2, 2}));
  EXPECT_EQ(doc().count(), 1);
  EXPECT_FALSE(doc().modified());
  // Closing the window drops it first, so the save question covers it.
  script.answers = {"Cancel"};
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(code({6, 9}), 0x15);
  EXPECT_EQ(doc().history().count(), 1);
  EXPECT_TRUE(doc().modified());
  EXPECT_TRUE(script.answers.empty());
}

TEST_F(ToolsWindowTest, AltTOpensTheToolsMenu) {
  bool shown = false;
  QObject::connect(w->tools_menu(), &QMenu::aboutToShow, [&shown] { shown = true; });
  QTimer::singleShot(0, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  key(Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(shown);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// However a menu was used from the keyboard, Escape afterwards still reaches
// the board: a shape being dragged is cancelled and a selection ends.
TEST_F(ToolsWindowTest, EscapeReachesTheBoardAfterAMenuUsedFromTheKeyboard) {
  load(1);
  w->selections().set_left_brick(2);
  const auto in_menu = [this](Qt::Key k) {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    QTest::keyClick(popup->windowHandle(), k);
    QCoreApplication::processEvents();
  };
  const struct {
    const char* name;
    std::function<void()> use;
  } uses[] = {
      {"Alt+T closed with Escape", [&] { key(Qt::Key_T, Qt::AltModifier); in_menu(Qt::Key_Escape); }},
      {"Alt+T then an item by its letter", [&] { key(Qt::Key_T, Qt::AltModifier); in_menu(Qt::Key_R); }},
      {"Alt+B, Right to the Zoom menu, Escape", [&] {
         key(Qt::Key_B, Qt::AltModifier);
         in_menu(Qt::Key_Right);
         in_menu(Qt::Key_Escape);
       }},
      {"Alt+H then Down and Escape", [&] {
         key(Qt::Key_H, Qt::AltModifier);
         in_menu(Qt::Key_Down);
         in_menu(Qt::Key_Escape);
       }},
#ifndef Q_OS_WIN
      // Not on Windows: its offscreen platform leaves no window active once
      // a popup closes, and the window then takes no keys at all, so the case
      // would say nothing about Escape.
      {"a menu opened with the mouse, closed with Escape", [&] {
         // A press on the title opens its menu, as a click does.
         const QPointF at = w->menuBar()->actionGeometry(w->board_menu()->menuAction()).center();
         QMouseEvent e(QEvent::MouseButtonPress, at, w->menuBar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
         QCoreApplication::sendEvent(w->menuBar(), &e);
         in_menu(Qt::Key_Escape);
       }},
#endif
  };
  for (const auto& u : uses) {
    SCOPED_TRACE(u.name);
    u.use();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
#ifdef Q_OS_WIN
    // On Windows a menu closed with Escape leaves its title highlighted, as
    // Windows's own programs do; a second Escape leaves the bar.
    if (w->menuBar()->activeAction()) {
      QTest::keyClick(w->menuBar(), Qt::Key_Escape);
      QCoreApplication::processEvents();
    }
#endif
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
    key(Qt::Key_L);
    press({0, 4});
    move({8, 4});
    key(Qt::Key_Escape);
    release({8, 4});
    EXPECT_EQ(code({4, 4}), empty_cell);
    EXPECT_EQ(doc().history().count(), 0);

    key(Qt::Key_S);
    drag({0, 0}, {2, 2});
    ASSERT_TRUE(w->document().selection().area());
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->document().selection().area());
    // A later drag from inside the old frame selects anew.
    drag({1, 1}, {3, 3});
    EXPECT_EQ(w->document().selection().area(), (CellRect{1, 1, 3, 3}));
    key(Qt::Key_Escape);
    EXPECT_EQ(doc().history().count(), 0);
  }
}

// The tool part takes only the room the board count leaves, at every zoom:
// the window keeps its size and the two original parts their whole texts.
// In that room it shows the tool's sign whole or not at all and one of the
// tool's names whole or none: the sign at 100% beside a set of up to 99
// boards, the whole name at 300%, never a shorter name at a larger zoom.
TEST_F(ToolsWindowTest, TheToolPartIsReadableAtEveryZoom) {
  struct Shown {
    int tool;
    Mirror mirror;
    QStringList names;  // the whole name first, then the shorter ones
  };
  const Shown cases[] = {
      {tool_index("Filled Rectangle"), Mirror::LeftRight,
       {"Filled Rectangle, Mirror Left/Right", "Filled Rectangle", "Filled Rect"}},
      {tool_index("Rectangle"), Mirror::Off, {"Rectangle", "Rect"}},
      {tool_index("Line"), Mirror::Off, {"Line"}},
      {tool_index("Brush"), Mirror::Both, {"Brush, Mirror Both", "Brush"}},
  };
  // The original bar, without the tool part: the part never makes it higher.
  const int bar_height = w->statusBar()->height();
  for (const int boards : {1, 50, 150}) {
    SCOPED_TRACE(testing::Message() << boards << " boards");
    load(boards);
    for (const Shown& c : cases) {
      w->selections().set_tool(c.tool);
      w->selections().set_mirror(c.mirror);
      EXPECT_EQ(tool_text(), c.names.front());
      EXPECT_EQ(w->status_tool()->toolTip(), c.names.front());
      qsizetype shortest_so_far = c.names.size();  // index of the name shown
      for (int z = 4; z <= 12; ++z) {
        SCOPED_TRACE(testing::Message() << c.names.front().toStdString() << ", zoom " << z);
        w->set_zoom(static_cast<std::uint8_t>(z));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->width(), 44 * z + 10);
        EXPECT_EQ(w->statusBar()->height(), bar_height);
        for (QLabel* part : {w->status_part0(), w->status_part1()})
          EXPECT_GE(part->contentsRect().width(), part->fontMetrics().horizontalAdvance(part->text()));
        EXPECT_LT(w->status_part0()->geometry().right(), w->status_part1()->geometry().left());
        EXPECT_LT(w->status_part1()->geometry().right(), w->status_tool()->geometry().left());
        EXPECT_LE(w->status_tool()->geometry().right(), w->statusBar()->width());

        const QString shown = w->status_tool()->shown_text();
        const QRect sign = w->status_tool()->sign_rect();
        const QRect room = w->status_tool()->contentsRect();
        if (!shown.isEmpty()) {
          ASSERT_TRUE(c.names.contains(shown)) << shown.toStdString();
          EXPECT_FALSE(sign.isEmpty());
          EXPECT_LE(sign.width() + w->status_tool()->fontMetrics().horizontalAdvance(shown), room.width());
        }
        if (!sign.isEmpty()) {
          EXPECT_GE(sign.left(), room.left());
          EXPECT_LE(sign.right(), room.right());
        }
        const qsizetype index = shown.isEmpty() ? c.names.size() : c.names.indexOf(shown);
        EXPECT_LE(index, shortest_so_far);
        shortest_so_far = index;
        if (z == 4 && boards < 100) {
          EXPECT_FALSE(sign.isEmpty());
        }
        if (z == 12) {
          EXPECT_EQ(shown, c.names.front());
        }
      }
      w->set_zoom(4);
    }
  }
}

// At 100%, beside one board, the part tells every tool and mirror apart.
TEST_F(ToolsWindowTest, EveryToolAndMirrorLooksDifferentAt100) {
  std::vector<QImage> signs;
  for (int t = 0; t < tool_count(); ++t)
    for (int m = 0; m < mirror_count; ++m) {
      if (t == 0 && m == 0) continue;  // the brush without a mirror shows no part
      w->selections().set_tool(t);
      w->selections().set_mirror(static_cast<Mirror>(m));
      QCoreApplication::processEvents();
      ASSERT_TRUE(w->status_tool()->isVisible());
      const QImage image = w->status_tool()->grab().toImage();
      for (const QImage& other : signs) EXPECT_NE(image, other) << t << " " << m;
      signs.push_back(image);
    }
}

TEST_F(ToolsWindowTest, FlipShiftAndMakeSymmetricAreOneStepEachOnTheBoardOrTheSelection) {
  load(1);
  current()->cell(cell_number({0, 0})) = 0x10;
  const Board start = *current();
  w->action(IDM_FLIP_HORIZONTALLY)->trigger();
  EXPECT_EQ(code({8, 0}), 0x10);
  w->action(IDM_FLIP_VERTICALLY)->trigger();
  EXPECT_EQ(code({8, 11}), 0x10);
  // The cell that falls off comes back on the other side.
  w->action(IDM_SHIFT_RIGHT)->trigger();
  EXPECT_EQ(code({0, 11}), 0x10);
  w->action(IDM_SHIFT_DOWN)->trigger();
  EXPECT_EQ(code({0, 0}), 0x10);
  w->action(IDM_MAKE_SYMMETRIC)->trigger();
  EXPECT_EQ(code({8, 0}), 0x10);
  EXPECT_EQ(doc().history().count(), 5);
  EXPECT_EQ(doc().history().undoText(), "Make Symmetric");
  // With cells selected, only they shift, wrapping inside the selection.
  key(Qt::Key_S);
  drag({0, 0}, {1, 0});
  w->action(IDM_SHIFT_LEFT)->trigger();
  EXPECT_EQ(code({1, 0}), 0x10);
  EXPECT_EQ(code({0, 0}), empty_cell);
  EXPECT_EQ(code({8, 0}), 0x10);
  while (doc().undo()) {
  }
  EXPECT_EQ(*current(), start);
}

TEST_F(ToolsWindowTest, ReplaceBricksOnEveryBoardIsOneStepAndSaysHowManyCells) {
  load(3);
  for (int i = 0; i < 3; ++i) {
    doc().go_to(i);
    current()->cell(0) = code_for_entry(1, i);
  }
  doc().history().clear();
  const std::string loaded = saved_bytes();
  when_modal([](QWidget* modal) {
    auto* dialog = qobject_cast<ReplaceBricksDialog*>(modal);
    ASSERT_TRUE(dialog);
    dialog->find_brick->setCurrentIndex(1);
    dialog->find_palette->setCurrentIndex(0);  // any palette
    dialog->with_brick->setCurrentIndex(9);    // a colourless brick
    dialog->every_board->click();
    dialog->accept();
  });
  w->action(IDM_REPLACE_BRICKS)->trigger();
  for (const Board& b : doc().boards()) EXPECT_EQ(b.cell(0), 0x04);
  EXPECT_EQ(doc().history().count(), 1);
  EXPECT_EQ(w->statusBar()->currentMessage(), "3 cells changed.");
  // With a tool part shown, the message takes the whole bar for its time.
  w->dispatch(IDM_TOOL_FILL);
  w->statusBar()->showMessage("1 cell changed.");
  EXPECT_FALSE(w->status_tool()->isVisible());
  w->statusBar()->clearMessage();
  EXPECT_EQ(tool_text(), "Fill");
  w->action(IDM_UNDO)->trigger();
  EXPECT_EQ(saved_bytes(), loaded);
}

TEST_F(ToolsWindowTest, TheToolAndMirrorAreRememberedAndOnlyOnceChosen) {
  const std::string ini = dir.path().toStdString() + "/zelm-ed.ini";
  // The brush without a mirror writes nothing new.
  w->close();
  ASSERT_TRUE(file_bytes(ini));
  EXPECT_EQ(file_bytes(ini)->find("tool="), std::string::npos);
  restart();
  key(Qt::Key_F);
  key(Qt::Key_M);
  key(Qt::Key_M);
  w->close();
  restart();
  EXPECT_EQ(w->selections().tool, tool_index("Fill"));
  EXPECT_EQ(w->selections().mirror, Mirror::TopBottom);
  EXPECT_TRUE(w->action(IDM_TOOL_FILL)->isChecked());
  EXPECT_EQ(tool_text(), "Fill, Mirror Top/Bottom");
  // Garbage reads as the brush and no mirror.
  w->close();
  put_file(ini, "[general]\ntool=77\nmirror=x\n");
  restart();
  EXPECT_EQ(w->selections().tool, tool_index("Brush"));
  EXPECT_EQ(w->selections().mirror, Mirror::Off);
}
