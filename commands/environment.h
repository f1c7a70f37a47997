#pragma once
// What the editor finds around it: the program's folder, the user's
// configuration and data folders, how it makes its images and the PDB name
// block, and the backups kept in the data folder. The program's main takes
// it from the system once; tests, the benchmarks and the screenshot tool give
// it folders of their own (and may have an image or the name block fail).
// The main window hands it on to what needs it: no part of the editor looks
// these up for itself.
#include <QString>
#include <string>

#include "dialogs/dialogs.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "keeping/backup_store.h"

struct Environment {
  // The program's folder with its trailing '/' (the settings file beside the
  // program, the choosers' start); empty when it cannot be had.
  std::string program_dir;
  // The user's configuration folder, which holds "zelm-ed/zelm-ed.ini" when
  // the program's folder cannot; empty when there is none.
  QString config_dir;
  // The editor's own folder among the user's data: its "backups" and
  // "recovery" folders are kept there.
  QString data_dir;
  // Where the brick bitmaps are read from: bitmap n is this + n + ".bmp".
  std::string brick_prefix = default_brick_prefix;
  // Makes the board pane's image for a zoom: a null image when it cannot be had.
  BoardImageMaker board_image = make_board_image;
  // Makes the PDB name dialog's name block: null when it cannot be had.
  PdbNameBlockMaker pdb_name_block = new_pdb_name_block;

  // The running program's: its own folder, the system's places for the
  // user's configuration and data (~/.config and ~/.local/share/zelm-ed on
  // Linux, or where $XDG_CONFIG_HOME and $XDG_DATA_HOME say; the local
  // application data folder on Windows), the embedded bricks.
  static Environment of_system();
  // Everything in `folder`: the program's folder itself, "config" and
  // "data" in it; the embedded bricks.
  static Environment in_folder(const QString& folder);

  // The versions that saves replaced, in the data folder.
  BackupStore backups() const { return BackupStore(data_dir); }
};
