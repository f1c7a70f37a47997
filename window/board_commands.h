#pragma once
// The Board menu's commands: stepping through the boards (and Home and
// End, which have no item), Insert, Append and Delete, moving a board, Go
// To, the whole-board changes (on the selected cells when there are some),
// and opening the Bonus Flags dialog and the overview.
#include <functional>

class Document;
class QWidget;

class BoardCommands {
 public:
  // The two windows that stay open beside the main window are the
  // window's to keep: `open_flags` and `open_overview` open one or bring
  // it to the front. `window` owns the Go To dialog.
  BoardCommands(Document& doc, QWidget* window, std::function<void()> open_flags, std::function<void()> open_overview);
  // Carries out the command; false when `id` is none of this menu's.
  bool run(int id);

 private:
  // Whether several boards are selected in the overview.
  bool several() const;
  Document& doc_;
  QWidget* window_;
  std::function<void()> open_flags_;
  std::function<void()> open_overview_;
};
