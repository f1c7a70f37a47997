#pragma once
// The Go To dialog: asks for a board number, 0 to count - 1 as the status
// bar counts; Return goes there, Escape does not.
#include <optional>

class QWidget;

inline constexpr const char* go_to_caption = "Go To Board";

// The chosen position, starting at `position`, or nullopt when cancelled or
// the set is empty.
std::optional<int> run_go_to_dialog(QWidget* owner, int position, int count);
