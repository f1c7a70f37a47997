// A merge resolved on the real window, with real keys and clicks: a cell
// taken from theirs by a click, ours taken with F5, a deleted board kept
// with its button, F8 stepping on, Ctrl+S writing OUT, and the exit status;
// and closing with conflicts left, which asks first.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <QListWidget>
#include <filesystem>

#include "compare/set_source.h"
#include "compare_packs.h"
#include "files/board_set_file.h"
#include "files/safe_file.h"
#include "tests/child_process.h"
#include "tests/main_window_fixture.h"
#include "tests/whole_file.h"
#include "window/merge_panel.h"
#include "window/merge_resolution.h"

namespace {

using compare_packs::board;
using compare_packs::cell_of;
using Side = MergeSession::Side;

BoardBlock with_cell(BoardBlock b, int cell, std::uint8_t v) {
  cell_of(b, cell) = v;
  return b;
}

// The tool's summary line as the status bar counts it: "zelm-tool merge:
// 3 conflicts; ..." is "3 conflicts left".
std::string status_text_count(const std::string& report) {
  const std::size_t at = report.rfind("zelm-tool merge: ");
  if (at == std::string::npos) return "none";
  const std::string rest = report.substr(at + 17);
  return rest.substr(0, rest.find(';')) + " left";
}

BoardBlock flags(BoardBlock b, std::uint8_t v) {
  b[1] = v;
  return b;
}

class MergeWindowTest : public MainWindowFixture {
 protected:
  // Board 1: cell 5 painted differently on both sides; board 2: cell 7
  // and the bonus flags; board 3: deleted in ours, cell 9 painted in theirs.
  const BoardBlock three = flags(board(3), 0x80);
  const BoardBlocks base{board(1), board(2), three, board(4)};
  const BoardBlocks ours{board(1), with_cell(board(2), 5, 0x11), flags(with_cell(three, 7, 0x11), 0x01)};
  const BoardBlocks theirs{board(1), with_cell(board(2), 5, 0x22), flags(with_cell(three, 7, 0x22), 0x02),
                           with_cell(board(4), 9, 0x22)};
  std::string out() const { return (dir.path() + "/out.zbd").toStdString(); }
  std::optional<MergeResolution> merge;

  void open_merge() {
    // What version control leaves in OUT: ours, which the merge must not keep.
    ASSERT_TRUE(safe_file::write_whole(out(), board_set_bytes(ours)));
    merge.emplace(*w, MergeInputs{base, ours, theirs, "", out()});
    QApplication::setActiveWindow(w.get());
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), Qt::Key(k), mods); }
  QString status() const { return merge->status_label()->text(); }
  void click_cell(Side side, int cell) {
    MergeSideView* view = merge->panel()->side(side);
    QTest::mouseClick(view, Qt::LeftButton, {}, MergeSideView::cell_rect(cell).center());
  }
};

TEST_F(MergeWindowTest, ResolvedWithTheMouseAndKeysThenSavedExitsZero) {
  open_merge();
  MergeSession& s = merge->session();
  ASSERT_EQ(s.conflict_count(), 3);
  // The first conflict is shown and its board is current.
  EXPECT_EQ(merge->panel()->current(), 0);
  EXPECT_EQ(doc().board_index(), 1);
  EXPECT_EQ(status(), "4 conflicts left");
  EXPECT_EQ(merge->panel()->list()->count(), 3);
  EXPECT_EQ(merge->panel()->list()->item(2)->text().toStdString(),
            "Left out, before board 3: deleted in ours, changed in theirs");

  click_cell(Side::theirs, 5);
  EXPECT_EQ(doc().board_at(1)->cell(5), 0x22);
  EXPECT_EQ(status(), "3 conflicts left");
  EXPECT_EQ(doc().history().undoText(), "Take Cell from Theirs");
  EXPECT_EQ(merge->panel()->status_label()->text(), "3 conflicts left");

  key(MergeResolution::next_key);
  EXPECT_EQ(merge->panel()->current(), 1);
  EXPECT_EQ(doc().board_index(), 2);
  EXPECT_EQ(merge->panel()->list()->item(1)->text(), "Board 2: 2 conflicts left");
  EXPECT_TRUE(merge->panel()->findChild<QLabel*>("merge_about")->text().contains(
      "Bonus flags: base 80, ours 01, theirs 02 (open)"));
  key(MergeResolution::take_ours_key);
  EXPECT_EQ(doc().board_at(2)->cell(7), 0x11);
  EXPECT_EQ(doc().board_at(2)->bonus_flags, 0x01);
  EXPECT_EQ(status(), "1 conflict left");

  key(MergeResolution::next_key);
  EXPECT_EQ(merge->panel()->current(), 2);
  EXPECT_EQ(merge->panel()->take_theirs_button()->text(), "Keep, as Theirs (F6)");
  QTest::mouseClick(merge->panel()->take_theirs_button(), Qt::LeftButton);
  EXPECT_EQ(doc().count(), 4);
  EXPECT_EQ(status(), "No conflicts left: save to finish");
  EXPECT_EQ(merge->exit_status(), MergeSession::unresolved_status);

  // Every choice is a step: undo opens the last again, redo takes it.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc().count(), 3);
  EXPECT_EQ(status(), "1 conflict left");
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(doc().count(), 4);

  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(status(), "Merge resolved");
  const BoardBlocks want{board(1), with_cell(board(2), 5, 0x22), ours[2], with_cell(board(4), 9, 0x22)};
  EXPECT_EQ(file_bytes(out()).value_or(""), board_set_bytes(want));
  EXPECT_TRUE(script.questions.empty());
  w->close();
  EXPECT_TRUE(w->is_shut_down());
  EXPECT_EQ(merge->exit_status(), MergeSession::resolved_status);
  merge.reset();
}

TEST_F(MergeWindowTest, ClosingWithConflictsLeftAsksAndExitsNonZero) {
  open_merge();
  // Escape's answer, Cancel: the window stays.
  w->close();
  EXPECT_FALSE(w->is_shut_down());
  ASSERT_EQ(script.questions.size(), 1u);
  EXPECT_EQ(script.questions[0].text, "4 conflicts are left. Close and leave the merge unresolved?");
  // Saved with one conflict taken and three left, then closed.
  key(MergeResolution::take_theirs_key);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(status(), "3 conflicts left");
  script.answers = {"Close"};
  w->close();
  EXPECT_TRUE(w->is_shut_down());
  EXPECT_EQ(merge->exit_status(), MergeSession::unresolved_status);
  // OUT holds what was saved, and BASE, OURS and THEIRS were never written.
  const BoardBlocks saved{board(1), with_cell(board(2), 5, 0x22), ours[2]};
  EXPECT_EQ(file_bytes(out()).value_or(""), board_set_bytes(saved));
  merge.reset();
}

// For the same three files the window holds zelm-tool merge's OUT, and its
// list of conflicts is the tool's report, on packs full of copies, blank
// boards and boards moved, inserted and deleted.
TEST_F(MergeWindowTest, HoldsWhatZelmToolMergeWritesAndListsItsConflicts) {
  namespace fs = std::filesystem;
  const fs::path folder = dir.path().toStdString();
  compare_packs::PackMaker make(47);
  int with_conflicts = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    const BoardBlocks b = make.pack(12);
    BoardBlocks o = make.change(b), t = make.change(b);
    for (std::size_t k = 0; k < b.size(); ++k) {
      if (k < o.size() && make.pick(4)) make.edit(o[k]);
      if (k < t.size() && make.pick(4)) make.edit(t[k]);
    }
    const char* names[] = {"base.zbd", "ours.zbd", "theirs.zbd"};
    const BoardBlocks* sets[] = {&b, &o, &t};
    for (int k = 0; k < 3; ++k) put_file(folder / names[k], board_set_bytes(*sets[k]));
    const int status = run_program(ZELM_TOOL,
                                   {"merge", (folder / names[0]).string(), (folder / names[1]).string(),
                                    (folder / names[2]).string(), "-o", (folder / "tool.zbd").string()},
                                   {}, folder / "tool.out", folder / "tool.err");
    ASSERT_NE(status, -1);
    std::string why;
    auto inputs = read_merge_inputs((folder / names[0]).string(), (folder / names[1]).string(),
                                    (folder / names[2]).string(), out(), why);
    ASSERT_TRUE(inputs) << why;
    merge.emplace(*w, std::move(*inputs));
    const MergeSession& s = merge->session();
    EXPECT_EQ(set_bytes(doc().boards()), file_bytes(folder / "tool.zbd").value_or("none"));
    // The window's conflicts, board by board as its list shows them.
    MergeResult listed{blocks_of(doc().boards()), {}};
    for (int id = 0; id < s.conflict_count(); ++id)
      for (const MergeConflict& m : s.conflict(id).items) listed.conflicts.push_back(m);
    // The tool's text lines end as the system's do ("\r\n" on Windows).
    std::string report = file_bytes(folder / "tool.out").value_or("none");
    std::erase(report, '\r');
    EXPECT_EQ(status, listed.conflicts.empty() ? 0 : 1);
    if (!listed.conflicts.empty()) {
      ++with_conflicts;
      EXPECT_EQ(report.substr(0, report.rfind("zelm-tool merge: ")), merge_report(listed));
      EXPECT_EQ(status_text_count(report), merge->status_label()->text().toStdString());
    }
    EXPECT_EQ(merge->panel()->list()->count(), s.conflict_count());
    merge.reset();
  }
  EXPECT_GT(with_conflicts, 10);
}

}  // namespace
