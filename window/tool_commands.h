#pragma once
// The Tools menu's commands: the tool and the mirror in use, and Make
// Symmetric. The tools themselves are in pane_tools/.
class Document;
class Selections;

class ToolCommands {
 public:
  ToolCommands(Document& doc, Selections& selections);
  // Carries out the command; false when `id` is none of this menu's.
  bool run(int id);

 private:
  Document& doc_;
  Selections& selections_;
};
