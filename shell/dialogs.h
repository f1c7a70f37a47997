#pragma once
// The editor's own dialogs: Bonus Flags (modeless), Internal PDB Name? and
// About Zelm-Ed (both modal).
#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>

class QWidget;

// The open Bonus Flags dialog; null while it is closed.
extern QPointer<QDialog> flags_dialog;

// Opens the Bonus Flags dialog owned by `owner`, or brings the open one to the front.
void open_flags_dialog(QWidget* owner);
// After any change of the current board or of its flags: the open dialog
// shows the flags of the board now current.
void flags_dialog_follow();
inline constexpr const char* msg_pdb_name_memory = "Vuv is out of memory";

// The PDB name dialog's name, at most 31 bytes (OK and the close box both
// give it); nullopt, after the message, when no name block can be had.
std::optional<std::string> run_pdb_name_dialog(QWidget* owner);
// Lets tests reach the out-of-memory path of the name block.
void set_pdb_name_block_failure(bool fail);
void run_about_dialog(QWidget* owner);
