#pragma once
// The File menu's commands, and Help's About: the document commands on
// whole board sets (commands/), with the save prompt first wherever the
// set in the window would be replaced; and Import Boards, which brings
// some boards of another file into the set.
#include <QString>
#include <functional>

class BrickImages;
class Document;
class QWidget;
struct Environment;

class FileCommands {
 public:
  // `refresh` runs after New, Open and Reopen, also when the chooser was
  // cancelled or the file refused; `window` owns the dialogs and closes
  // on Exit; `bricks` draw the thumbnails of Import Boards.
  FileCommands(Document& doc, const Environment& env, const BrickImages& bricks, QWidget* window,
               std::function<void()> refresh);
  // Carries out the command; false when `id` is none of this menu's.
  bool run(int id);

  // Import Boards from the read on, for a file already named (one dropped
  // on the overview): the file's boards are read by the one reader (a file
  // that cannot be had is said as Open says it, and nothing changes), the
  // picker shows them, and the picked boards go in after the current board
  // as one step. A set with no room for them is refused at once with
  // msg_board_limit, nothing put in.
  void import_boards_from(const QString& path);

 private:
  void import_boards();

  Document& doc_;
  const Environment& env_;
  const BrickImages& bricks_;
  QWidget* window_;
  std::function<void()> refresh_;
};
