#pragma once
// The zoom levels; MainWindow::set_zoom (shell/zoom.cpp) is the one
// operation that changes the scale of the board and the pickers.
inline constexpr int min_zoom = 4;
inline constexpr int max_zoom = 12;
