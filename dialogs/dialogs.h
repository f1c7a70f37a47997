#pragma once
// The editor's own dialogs: Bonus Flags (modeless), Internal PDB Name? and
// About Zelm-Ed (both modal).
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/pdb_export.h"

class QWidget;

#include <array>
#include <cstdint>

class QCheckBox;
class Document;

// The Bonus Flags dialog shows the flags of the board that OK will write:
// while it is open it follows the document's current board, and its boxes
// are set again whenever the current board or its flags change, so that
// ticks made on one board never reach another. OK sets the flags as one
// step of the history. It closes itself (deletes itself) when done.
class FlagsDialog : public QDialog {
  Q_OBJECT
 public:
  FlagsDialog(Document& doc, QWidget* owner);
  // Shows the current board's flags if it is not the board and the flags
  // shown; with no board, every box is clear.
  void follow();

 private:
  struct Shown {
    int board;
    std::uint8_t flags;
    bool operator==(const Shown&) const = default;
  };
  Document& doc_;
  std::optional<Shown> shown_;
  std::array<QCheckBox*, 8> boxes_{};
};
inline constexpr const char* msg_pdb_name_memory = "Vuv is out of memory";

// How the PDB name dialog gets the block it puts the name in: null when the
// memory for it cannot be had.
using PdbNameBlockMaker = std::function<std::unique_ptr<PdbNameBlock>()>;
// The block from the free store; null when it is full.
std::unique_ptr<PdbNameBlock> new_pdb_name_block();

// The PDB name dialog's name, at most 31 bytes (OK and the close box both
// give it); nullopt, after the message, when `make_block` gives no block.
std::optional<std::string> run_pdb_name_dialog(QWidget* owner, const PdbNameBlockMaker& make_block);
void run_about_dialog(QWidget* owner);
