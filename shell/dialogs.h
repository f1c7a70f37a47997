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
// The PDB name dialog's text (OK and the close box both give it); nullopt
// only when no name block can be had.
std::optional<std::string> run_pdb_name_dialog(QWidget* owner);
void run_about_dialog(QWidget* owner);
