#pragma once
// zelm-ed --merge BASE OURS THEIRS -o OUT: the main window holds the merge
// that zelm-tool merge makes, with the merge's own window beside it (the
// conflicts, their three versions, the choices). F5 takes ours, F6 theirs,
// F8 steps to the next conflict, Shift+F8 to the one before; the status bar
// counts the conflicts left. Save writes OUT (the document's file). Closing
// with conflicts left asks first; the program's exit status is 0 only when
// nothing was left and OUT held the document's boards as the window closed.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "compare/merge_session.h"
#include "files/board_blocks.h"
#include "window/merge_panel.h"

class MainWindow;

// The three sets and OUT, as the command line names them.
struct MergeInputs {
  BoardBlocks base, ours, theirs;
  std::string ours_path, out_path;
};
// Reads BASE, OURS and THEIRS as zelm-tool merge reads them (a BASE of no
// bytes is a set of no boards: version control gives it when both sides
// added the pack). On failure returns
// nothing and the reason, naming the file, in `why`.
std::optional<MergeInputs> read_merge_inputs(const std::string& base, const std::string& ours,
                                             const std::string& theirs, const std::string& out, std::string& why);

class MergeResolution : public QObject {
  Q_OBJECT
 public:
  // The keys, none of them taken by the menus or the board.
  static constexpr int take_ours_key = Qt::Key_F5;
  static constexpr int take_theirs_key = Qt::Key_F6;
  static constexpr int next_key = Qt::Key_F8;  // with Shift: the conflict before

  // Puts the merge into the window's document and shows the merge's window.
  MergeResolution(MainWindow& window, MergeInputs inputs);
  ~MergeResolution() override;

  MergeSession& session() { return *session_; }
  MergePanel* panel() const { return panel_; }
  QLabel* status_label() const { return status_; }
  // The status bar's count: "3 conflicts left", "No conflicts left: save to
  // finish", "Merge resolved".
  QString status_text() const;
  // What the program ends with: as the session has it while the window is
  // open, as it was when the window closed afterwards.
  int exit_status() const;

  void take(MergeSession::Side side);
  void step(bool forward);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show(int id);
  void update_status();

  MainWindow& window_;
  std::unique_ptr<MergeSession> session_;
  QPointer<MergePanel> panel_;
  QPointer<QLabel> status_;
  std::optional<int> closed_status_;
};
