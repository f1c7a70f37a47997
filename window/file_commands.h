#pragma once
// The File menu's commands, and Help's About: the document commands on
// whole board sets (commands/), with the save prompt first wherever the
// set in the window would be replaced.
#include <functional>

class Document;
class QWidget;
struct Environment;

class FileCommands {
 public:
  // `refresh` runs after New, Open and Reopen, also when the chooser was
  // cancelled or the file refused; `window` owns the dialogs and closes
  // on Exit.
  FileCommands(Document& doc, const Environment& env, QWidget* window, std::function<void()> refresh);
  // Carries out the command; false when `id` is none of this menu's.
  bool run(int id);

 private:
  Document& doc_;
  const Environment& env_;
  QWidget* window_;
  std::function<void()> refresh_;
};
