#pragma once
// The document compared with another board set in the window: File >
// Compare With... (the file on disk, a backup of it, or another file) and
// `zelm-ed --compare A B`. While it lasts the overview marks every board
// (compare/set_comparison.h holds the marks, zelm-tool diff's), the board
// pane outlines the cells of the current board that differ and can show the
// other version (read-only), and F8, Shift+F8 step through the changes,
// which a part of the status bar counts. File > End Comparison (the same
// item) puts the window back as it was.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "compare/set_comparison.h"
#include "compare/set_source.h"

class Document;
class MainWindow;
class Overview;
class QLabel;
struct Environment;

// The question Compare With... asks first, and its answers.
inline constexpr const char* compare_question_text = "Compare the board set with:";
inline constexpr const char* compare_with_disk = "The File on &Disk";
inline constexpr const char* compare_with_backup = "A &Backup...";
inline constexpr const char* compare_with_other = "&Another File...";
inline constexpr const char* compare_backup_caption = "Compare With Backup";
inline constexpr const char* compare_chooser_title = "Compare With";
// Said when F8 finds nothing to step to.
inline constexpr const char* msg_no_changes = "No changes.";

class CompareCommands : public QObject {
  Q_OBJECT
 public:
  CompareCommands(Document& doc, const Environment& env, MainWindow& window);
  ~CompareCommands() override;

  // Carries out the command; false when `id` is none of the comparison's.
  bool run(int id);

  // Compares the document with the set of the file at `path` (a .pdb: the
  // game's database), named as its file is in the marks' words. A file
  // that cannot be read is said as Import Boards says it, and nothing
  // changes. Version control's stand-in for a side without the file (no
  // bytes, /dev/null) is a set of no boards when `how` says so.
  bool compare_with_file(const std::string& path, SetComparison::Order order, SetSource how = {});
  // Compares with the boards given, and opens the overview.
  void compare_with(BoardBlocks other, const QString& name, SetComparison::Order order);
  // Puts the window back as it was before the comparison.
  void end();

  bool comparing() const { return comparison_ != nullptr; }
  const SetComparison* comparison() const { return comparison_.get(); }
  const QString& other_name() const { return name_; }
  // The status bar's part: "Change 3 of 12" and what it is; null outside a comparison.
  QLabel* status_part() const { return status_; }
  // Gives a newly opened overview the comparison's marks.
  void attach(Overview* overview);

 private:
  // Next Change, Previous Change and Other Version: on only while comparing.
  void enable_keys(bool on);
  void ask_and_compare();
  void step(bool forward);
  void toggle_other();
  // The pane's outlines and the other version of the current board, the
  // status bar's part.
  void show_current();
  void update_status();

  Document& doc_;
  const Environment& env_;
  MainWindow& window_;
  std::unique_ptr<SetComparison> comparison_;
  QString name_;
  QLabel* status_ = nullptr;
  // Where the last step went: a board, or the gap of missing boards before it.
  std::optional<SetComparison::Place> place_;
  bool other_shown_ = false;
  // The document's file, when it is the set compared with; empty otherwise.
  std::string disk_file_;
};
