#pragma once
// The Qt backend of the platform layer: message boxes and questions without
// an owner, Qt's own file dialog, the PDB name dialog and the main
// window's title.
#include <QPointer>
#include <QWidget>

#include "dialogs/dialogs.h"
#include "platform/platform.h"

namespace platform {

// The save chooser's answer to a name in a folder that does not exist.
inline constexpr const char* msg_no_such_folder = "That folder doesn't exist, chief.";

class QtBackend : public Backend {
 public:
  // The window whose title is the document's title and which owns the PDB
  // name dialog.
  QPointer<QWidget> main_window;
  // How the PDB name dialog gets its name block: the main window's
  // environment's while there is one.
  PdbNameBlockMaker pdb_name_block = new_pdb_name_block;

  void show_error(const std::string& text) override;
  // A QMessageBox; answers named as the platform's own buttons (Yes, No,
  // Cancel) are those buttons, in their places and with their looks.
  int ask(const Question& question) override;
  std::optional<FileChoice> choose_file(const FileRequest& request) override;
  std::optional<std::string> ask_pdb_name() override;
  std::string title() override;
  void set_title(const std::string& title) override;
  std::string display_name(const std::string& path) override;
};

QtBackend& qt_backend();

}  // namespace platform
